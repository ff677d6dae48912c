/*
 * Works out what a row's control offers for a node, draws it and carries out its click. state()
 * turns the model's answer into a form, a symbol and texts, and paint() draws from that State
 * without asking the model. press() calls state() again, so a click acts on the list as it is at
 * that moment, not as it was last drawn.
 */
#include "Tarvenik/Views/Explorer/DeleteListButton.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Views/Explorer/DeleteListGlyph.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QPainter>

#include <algorithm>

namespace tarvenik {

namespace {
bool isEntry(const AppModel& model, const FileNode* node) {
    const auto& list = model.collector();
    return std::find(list.begin(), list.end(), node) != list.end();
}
} // namespace

DeleteListButton::State DeleteListButton::state(const AppModel& model, const FileNode* node) {
    // Tested before the block reason, so that an entry can be taken off even if the model would
    // also give a reason for it.
    if (isEntry(model, node))
        return {Form::remove, "arrow.uturn.backward.circle.fill", tr("Remove from Delete List"),
                tr("Remove from Delete List")};
    // The check marks a node the model counts as collected although it is no entry itself; other
    // reasons get the lock.
    if (std::optional<QString> reason = model.collectBlockReason(node))
        return {Form::blocked, model.isCollected(node) ? "checkmark.circle.fill" : "lock.circle.fill",
                *reason, *reason};
    return {Form::add,
            {},
            tr("Add to Delete List — nothing is deleted until you move it to the Trash"),
            tr("Add to Delete List")};
}

void DeleteListButton::paint(QPainter& painter, const QRectF& square, const State& state, bool isActive,
                             double fontSize, const QPalette& palette) {
    // A tenth larger than the font size, but no wider than the square: in a square 22 wide, 18
    // gives 19.8 and 21 is held at 22.
    const double em = std::min(square.width(), fontSize * 1.1);
    const QRectF symbol(square.center().x() - em / 2, square.center().y() - em / 2, em, em);
    switch (state.form) {
    case Form::remove:
        Symbols::draw(painter, symbol, state.symbol,
                      isActive ? Theme::withOpacity(Theme::primaryLabel(palette), 0.7)
                               : Theme::secondaryLabel(palette));
        return;
    case Form::blocked:
        Symbols::draw(painter, symbol, state.symbol,
                      Theme::withOpacity(Theme::secondaryLabel(palette), isActive ? 0.65 : 0.3));
        return;
    case Form::add:
        DeleteListGlyph::paint(painter, square, isActive ? em * 1.08 : em, isActive, palette);
        return;
    }
}

void DeleteListButton::press(AppModel& model, FileNode* node) {
    if (!node)
        return;
    switch (state(model, node).form) {
    case Form::remove:
        model.removeFromCollector(node);
        return;
    case Form::add:
        model.addToCollector(node, true);
        return;
    case Form::blocked:
        return;
    }
}

} // namespace tarvenik
