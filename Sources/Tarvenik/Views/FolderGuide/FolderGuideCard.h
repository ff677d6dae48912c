#pragma once

// One folder-guide explanation: the node's icon, a dot in its ring or role colour, its name
// and which item it is, the role with its symbol and the entry's title, and the explanation.
// Painted from one layout; the name shows the path as help, the explanation its whole text.

#include "TarvenikCore/FileNode.h"
#include "TarvenikCore/FolderGuide.h"

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>
#include <string_view>

namespace tarvenik {

enum class FolderGuideContext { pointed, selected, current };

class FolderGuideCard : public QWidget {
    Q_OBJECT
public:
    struct Content {
        QIcon icon;
        QColor dot;
        QString name;
        QString path;
        QString caption;
        std::string_view symbol;
        QColor roleColour;
        QString role;
        QString title;
        std::optional<QString> inside; // "Inside ~/…"
        QString detail;
    };
    // Where each part goes in a card of `width`.
    struct Layout {
        QRectF icon;
        QRectF dot;
        QRectF name;
        QRectF caption;
        QRectF symbol;
        QRectF role;
        QRectF firstDot;
        QRectF title;
        QRectF secondDot;
        QRectF inside;
        QRectF detail;
        QStringList detailLines;
        QStringList detailFull; // what each line stands for: itself, the last one the rest
    };

    explicit FolderGuideCard(QWidget* parent = nullptr);

    static QColor roleColour(FolderRole role);
    static std::string_view roleSymbol(FolderRole role);
    static QString contextCaption(FolderGuideContext context);
    // The card's texts and colours; `accent` none: the dot takes the role colour.
    static Content content(const FileNode& node, const FolderGuideEntry& entry, FolderGuideContext context,
                           std::optional<QColor> accent, std::string_view home);
    static Layout layout(const Content& content, double width);
    // The height a card needs in the screens' fonts: the name, the role line and three lines of
    // explanation with room for their lowest ink, inside the card's padding.
    static int neededHeight();

    void setContent(Content content);
    const Content& content() const { return content_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    Content content_;
};

} // namespace tarvenik
