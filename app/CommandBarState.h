#pragma once

#include <initializer_list>

class QAbstractButton;
class QAction;

namespace app {

// Keeps `button` enabled exactly while its menu command can be chosen: while every item of
// `path` is enabled, from the menu bar's menu down to the command's own item. A button must not
// open a window the menu keeps closed, and neither must it stay greyed once the menu allows it.
void FollowMenuCommand(QAbstractButton& button, std::initializer_list<QAction*> path);

} // namespace app
