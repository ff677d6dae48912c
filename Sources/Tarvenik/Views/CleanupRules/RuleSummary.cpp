#include "Tarvenik/Views/CleanupRules/RuleSummary.h"

#include "Tarvenik/Presentation/ByteCount.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <QCoreApplication>
#include <QStringList>

namespace tarvenik {

namespace {

// Spaces and tabs only, on the stored bytes (the display form shows a tab as a symbol): a line
// break in a folder limit stays visible.
std::string_view trimSpacesAndTabs(std::string_view text) {
    const auto start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos)
        return {};
    return text.substr(start, text.find_last_not_of(" \t") - start + 1);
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
    const QString folder = QString::fromStdString(unicode::displayText(trimSpacesAndTabs(rule.folder)));
    if (!folder.isEmpty())
        parts << QCoreApplication::translate("RuleSummary", "in %1").arg(folder);
    if (rule.minimumSize > 0)
        parts << QCoreApplication::translate("RuleSummary", "%1 or larger")
                     .arg(ByteCount::format(rule.minimumSize));
    if (rule.olderThanDays > 0)
        parts << QCoreApplication::translate("RuleSummary", "unchanged for %1+ days")
                     .arg(QString::number(rule.olderThanDays));
    // A rule without patterns and nothing else has an empty summary.
    if (parts.size() == 1)
        return parts.front();
    return parts.join(QStringLiteral(" \u00B7 "));
}

} // namespace tarvenik
