#pragma once

// The accessibility walk: what a screen reader's object navigation finds from a window's
// accessible interface through child links only, with the checks every screen shares.

#include "Tarvenik/Views/Kit/Access/Announce.h"

#include <QAccessible>
#include <QApplication>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tarvenik::testing::walk {

// A name holding what markup would swallow or escape.
inline const QString hostile = QStringLiteral("<b>Bold & <x");
inline const std::string hostileName = hostile.toStdString();

struct Reached {
    QAccessibleInterface* element;
    std::string path; // roles and names from the window down, for messages
};

inline std::string label(QAccessibleInterface* element) {
    const QObject* object = element->object();
    return std::string(object ? object->metaObject()->className() : "item") + "[" +
           std::to_string(static_cast<int>(element->role())) + " '" +
           element->text(QAccessible::Name).toStdString() + "']";
}

// Walks the shown part of the tree below `top`, checking that each child reached through
// child(i) names the same parent and index back.
inline std::vector<Reached> walk(QAccessibleInterface* top) {
    std::vector<Reached> reached;
    std::set<QAccessibleInterface*> seen;
    std::function<void(QAccessibleInterface*, const std::string&, int)> visit =
        [&](QAccessibleInterface* element, const std::string& path, int depth) {
            if (!element || depth > 40 || !seen.insert(element).second || element->state().invisible)
                return;
            const std::string here = path + " > " + label(element);
            reached.push_back({element, here});
            for (int i = 0; i < element->childCount(); ++i) {
                QAccessibleInterface* child = element->child(i);
                if (!child) {
                    ADD_FAILURE() << here << ": child " << i << " is missing";
                    continue;
                }
                QAccessibleInterface* parent = child->parent();
                const bool agree = parent == element ||
                                   (parent && parent->object() && parent->object() == element->object());
                EXPECT_TRUE(agree) << here << ": child " << label(child) << " names "
                                   << (parent ? label(parent) : std::string("no parent"));
                EXPECT_EQ(element->indexOfChild(child), i) << here << ": child " << label(child);
                visit(child, here, depth + 1);
            }
        };
    visit(top, "", 0);
    return reached;
}

// What the shown elements read and show (their checks, their being on or off), but for `except`:
// an action's effect on the screen's other elements.
inline std::vector<std::string> readings(const std::vector<QWidget*>& windows,
                                         const QAccessibleInterface* except) {
    std::vector<std::string> all;
    std::function<void(QAccessibleInterface*, int)> visit = [&](QAccessibleInterface* element, int depth) {
        if (!element || depth > 40 || element->state().invisible)
            return;
        if (element != except) {
            const QAccessible::State s = element->state();
            all.push_back(label(element) + element->text(QAccessible::Value).toStdString() +
                          (s.checked ? " checked" : "") + (s.checkStateMixed ? " mixed" : "") +
                          (s.disabled ? " off" : "") + (s.expanded ? " open" : ""));
        }
        for (int i = 0; i < element->childCount(); ++i)
            visit(element->child(i), depth + 1);
    };
    for (QWidget* window : windows)
        visit(QAccessible::queryAccessibleInterface(window), 0);
    return all;
}

inline std::vector<Reached> walkWindows(const std::vector<QWidget*>& windows) {
    std::vector<Reached> all;
    for (QWidget* window : windows) {
        std::vector<Reached> part = walk(QAccessible::queryAccessibleInterface(window));
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// The first shown element of `role` whose name holds `name`.
inline QAccessibleInterface* find(const std::vector<QWidget*>& windows, QAccessible::Role role,
                                  const QString& name) {
    for (const Reached& r : walkWindows(windows))
        if (r.element->role() == role && r.element->text(QAccessible::Name).contains(name))
            return r.element;
    return nullptr;
}

// Every control Tab can reach in `windows` is an object the walk found.
inline void expectControlsReached(const std::vector<QWidget*>& windows, const std::vector<Reached>& reached) {
    std::set<const QObject*> objects;
    for (const Reached& r : reached)
        if (r.element->object())
            objects.insert(r.element->object());
    for (QWidget* window : windows)
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy())
                continue;
            QString name = w->accessibleName();
            EXPECT_TRUE(objects.count(w)) << w->metaObject()->className() << " '" << name.toStdString()
                                          << "' takes Tab but no child link reaches it";
        }
}

// Names and descriptions are plain text: the hostile name reads literally wherever it shows.
inline void expectPlainTexts(const std::vector<Reached>& reached, bool showsAName) {
    int literal = 0;
    for (const Reached& r : reached)
        for (QAccessible::Text t : {QAccessible::Name, QAccessible::Description, QAccessible::Value}) {
            const QString text = r.element->text(t);
            for (const char* markup : {"&amp;", "&lt;", "&gt;", "<p", "<br", "<html", "<span"})
                EXPECT_FALSE(text.contains(QLatin1String(markup)))
                    << r.path << " text " << t << ": " << text.toStdString();
            if (text.contains(QLatin1String("Bold"))) {
                EXPECT_TRUE(text.contains(hostile)) << r.path << " reads " << text.toStdString();
                ++literal;
            }
        }
    if (showsAName) {
        EXPECT_GT(literal, 0) << "the hostile name is read somewhere";
    }
}

// What a screen reader's bridge hears: the events the screens send (through Announce) and the
// focus event Qt sends itself whenever a widget takes the keyboard. Qt passes events on only
// while a reader listens, which the offscreen platform never does: the screens' events are
// watched as they are sent, and Qt's own is taken from the application's focus change, after
// which Qt sends it (menus excepted, as Qt does).
class EventSpy {
public:
    struct Heard {
        QAccessible::Event type;
        const QObject* object; // compared only: it may be gone
        std::string className; // of the object, or "item" for a painted part
        int child;
        QAccessibleInterface* element; // the element named; compared only, never used later
        QAccessible::Role role;
        QString name;
        QString description;
        QAccessible::State state;
        QAccessible::State changed; // what a state change event says changed
    };

    EventSpy() {
        Announce::watch([this](QAccessibleEvent& event) { hear(event); });
        focusChanges_ = QObject::connect(qApp, &QApplication::focusChanged, [this](QWidget*, QWidget* now) {
            if (!now || now->inherits("QMenu") || now->inherits("QMenuBar"))
                return;
            QAccessibleEvent event(now, QAccessible::Focus);
            hear(event);
        });
    }
    ~EventSpy() {
        QObject::disconnect(focusChanges_);
        Announce::watch({});
    }
    EventSpy(const EventSpy&) = delete;
    EventSpy& operator=(const EventSpy&) = delete;

    std::vector<Heard> heard;

    std::vector<Heard> of(QAccessible::Event type) const {
        std::vector<Heard> found;
        for (const Heard& h : heard)
            if (h.type == type)
                found.push_back(h);
        return found;
    }
    // What the status elements said, each message as often as it was said.
    std::map<std::string, int> announcements() const {
        std::map<std::string, int> said;
        for (const Heard& h : heard)
            if (h.type == QAccessible::NameChanged && h.role == QAccessible::StatusBar)
                ++said[h.name.toStdString()];
        return said;
    }

private:
    void hear(QAccessibleEvent& event) {
        QAccessibleInterface* element = event.accessibleInterface();
        Heard h{event.type(),
                event.object(),
                event.object() && event.child() < 0 ? event.object()->metaObject()->className() : "item",
                event.child(),
                element,
                QAccessible::NoRole,
                {},
                {},
                {},
                {}};
        if (element && element->isValid()) {
            h.role = element->role();
            h.name = element->text(QAccessible::Name);
            h.description = element->text(QAccessible::Description);
            h.state = element->state();
        }
        if (event.type() == QAccessible::StateChanged)
            h.changed = static_cast<QAccessibleStateChangeEvent&>(event).changedStates();
        heard.push_back(std::move(h));
    }
    QMetaObject::Connection focusChanges_;
};

// The element the keyboard is on as a reader finds it: from the window down through the
// focused children.
inline QAccessibleInterface* focusedElement(QWidget* window) {
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(window);
    for (int depth = 0; element && depth < 40; ++depth) {
        QAccessibleInterface* next = element->focusChild();
        if (!next || next == element)
            break;
        element = next;
    }
    return element;
}

} // namespace tarvenik::testing::walk
