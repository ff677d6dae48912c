#pragma once

// Our accessibility interfaces reach Qt through factories: each is installed once, from the
// constructor of the first widget it serves (before Qt reads that widget).

#include <QAccessible>

namespace tarvenik {

template <QAccessible::InterfaceFactory factory> void installAccessibleFactory() {
    static const bool installed = (QAccessible::installFactory(factory), true);
    (void)installed;
}

} // namespace tarvenik
