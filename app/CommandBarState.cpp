/*
 * Ties a command-bar button's enabled state to a chain of menu actions, checked again whenever any
 * action in the chain changes.
 */
#include "app/CommandBarState.h"

#include <QAbstractButton>
#include <QAction>
#include <QPointer>
#include <algorithm>
#include <vector>

namespace app {

void FollowMenuCommand(QAbstractButton& button, std::initializer_list<QAction*> path) {
    const std::vector<QPointer<QAction>> items(path.begin(), path.end());
    const auto follow = [&button, items] {
        button.setEnabled(
            std::all_of(items.begin(), items.end(), [](const QPointer<QAction>& item) {
                // A QPointer turns null once its action is destroyed, and a null item keeps the
                // button disabled.
                return item != nullptr && item->isEnabled();
            }));
    };
    for (QAction* item : path) {
        QObject::connect(item, &QAction::enabledChanged, &button, follow);
    }
    follow();
}

} // namespace app
