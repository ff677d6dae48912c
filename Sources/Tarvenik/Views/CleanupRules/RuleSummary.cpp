#include "Tarvenik/Views/CleanupRules/RuleSummary.h"

#include "Tarvenik/Support.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <QCoreApplication>
#include <QStringList>

namespace tarvenik {

namespace {

// Spaces and tabs only: a line break in a folder limit stays visible.
QString trimSpacesAndTabs(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

QString ruleSummary(const CleanupRule& rule) {
    QStringList patterns;
    for (const std::string& pattern : rule.patternList())
        patterns << QString::fromStdString(unicode::displayText(pattern));
    QStringList parts{patterns.join(QStringLiteral(", "))};
    if (rule.target == CleanupRule::Target::files)
        parts << QCoreApplication::translate("RuleSummary", "files only");
    else if (rule.target == CleanupRule::Target::folders)
        parts << QCoreApplication::translate("RuleSummary", "folders only");
    const QString folder = trimSpacesAndTabs(QString::fromStdString(unicode::displayText(rule.folder)));
    if (!folder.isEmpty())
        parts << QCoreApplication::translate("RuleSummary", "in %1").arg(folder);
    if (rule.minimumSize > 0)
        parts << QCoreApplication::translate("RuleSummary", "%1 or larger").arg(ByteCount::format(rule.minimumSize));
    if (rule.olderThanDays > 0)
        parts << QCoreApplication::translate("RuleSummary", "unchanged for %1+ days").arg(QString::number(rule.olderThanDays));
    // A rule without patterns and nothing else has an empty summary.
    if (parts.size() == 1)
        return parts.front();
    return parts.join(QStringLiteral(" \u00B7 "));
}

} // namespace tarvenik
