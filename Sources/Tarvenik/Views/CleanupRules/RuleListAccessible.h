#pragma once

// How screen readers see the rules list: a list whose items are the rule rows themselves, each
// named by its rule and holding its own controls ("Use this rule", "Edit…", "Delete Rule") as
// children. A row offers no action of its own: its check box turns the rule on and off. (Qt's
// item view would show cells that cannot reach the row widgets, with a toggle that does nothing.)

namespace tarvenik::RuleListAccessible {

// Makes Qt ask for these interfaces; called by the list before it is first read.
void install();

} // namespace tarvenik::RuleListAccessible
