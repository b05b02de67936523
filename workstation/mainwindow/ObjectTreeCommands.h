#pragma once

class TMainFrm;

// The object tree's commands in the main window: the actions on groups and
// objects, their enabling by the selection, and the add button's menu.
namespace ObjectTreeCommands {

void Bind(TMainFrm &window);
// The actions' enabling for the selected node.
void UpdateActions(TMainFrm &window);

} // namespace ObjectTreeCommands
