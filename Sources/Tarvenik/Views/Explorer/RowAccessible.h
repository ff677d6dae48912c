#pragma once

// What screen readers see of the sidebar's painted parts: each row of the list, the tree and the
// search results as an item that reads its name, size, change, share and state (a tree's rows,
// in a tree, their level too), with its disclosure ("Expand"/"Collapse") and its Delete List
// control as buttons; and the breadcrumb's home button and crumbs as buttons. Installed once,
// as a factory of accessible interfaces.

namespace tarvenik {
class RowListView;
}

namespace tarvenik::RowAccessible {

void install();
// Tells screen readers of every row object they have met whose name or description is no longer
// what they read: rows are known by their index, and remade rows put other items there.
void rowsChanged(RowListView* view);

} // namespace tarvenik::RowAccessible
