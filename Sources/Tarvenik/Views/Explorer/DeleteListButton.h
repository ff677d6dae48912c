#pragma once

// The control at the end of a row: puts the node on the Delete List, takes it off again, or
// shows why it cannot go there. Its form is re-read from the model every time it is drawn.

#include <QCoreApplication>
#include <QPalette>
#include <QRectF>
#include <QString>

#include <string_view>

class QPainter;

namespace tarvenik {

class AppModel;
class FileNode;

class DeleteListButton {
    Q_DECLARE_TR_FUNCTIONS(DeleteListButton)
public:
    enum class Form {
        remove,  // the node is itself an entry: undo arrow
        blocked, // a reason keeps it off: lock, or a check inside a listed folder
        add,     // the add glyph
    };
    struct State {
        Form form = Form::add;
        std::string_view symbol; // blocked and remove forms
        QString help;            // tooltip and accessible name
        QString accessibleName;
        bool operator==(const State&) const = default;
    };

    static constexpr double side = 22;

    DeleteListButton() = delete;
    static State state(const AppModel& model, const FileNode* node);
    // Draws the control in its 22 × 22 square; `fontSize` is the row's control size (18 or 15).
    static void paint(QPainter& painter, const QRectF& square, const State& state, bool isActive,
                      double fontSize, const QPalette& palette);
    // What a click does: remove or add (with the explanation); nothing when blocked.
    static void press(AppModel& model, FileNode* node);
};

} // namespace tarvenik
