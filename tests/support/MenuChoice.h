#pragma once

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace testing_support {

// The key of the letter underlined in `item`'s caption, Qt::Key_unknown when none is.
inline Qt::Key UnderlinedKey(const QAction& item) {
    const QKeySequence mnemonic = QKeySequence::mnemonic(item.text());
    return mnemonic.isEmpty() ? Qt::Key_unknown : mnemonic[0].key();
}

// Chooses a menu command as a user does: a click on the menu bar's menu (`path`'s first item),
// then the underlined letter of each item down to the last (the Down key for an item without
// one). Where items of a menu share a letter, it is pressed until the wanted item is the current
// one, and Enter chooses it. A command that
// asks a question returns once the question is answered.
inline void ChooseFromMenus(QMainWindow& window, const std::vector<QAction*>& path) {
    ASSERT_FALSE(path.empty());
    if (!window.isVisible()) {
        window.show();
    }
    QMenuBar* bar = window.menuBar();
    const QRect title = bar->actionGeometry(path.front());
    ASSERT_TRUE(title.isValid()) << path.front()->text().toStdString() << " is not on the menu bar";
    QTest::mouseClick(bar, Qt::LeftButton, {}, title.center());
    for (std::size_t i = 1; i < path.size(); ++i) {
        QAction* item = path[i];
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "no menu open to choose " << item->text().toStdString();
        ASSERT_TRUE(menu->actions().contains(item))
            << item->text().toStdString() << " is not in " << menu->title().toStdString();
        // An item without an underlined letter is reached with the arrow keys.
        const Qt::Key underlined = UnderlinedKey(*item);
        const Qt::Key key = underlined != Qt::Key_unknown ? underlined : Qt::Key_Down;
        bool chosen = false;
        const QMetaObject::Connection triggered =
            QObject::connect(item, &QAction::triggered, [&chosen] { chosen = true; });
        for (qsizetype presses = 0;
             presses <= menu->actions().size() && !chosen && menu->activeAction() != item;
             ++presses) {
            QTest::keyClick(menu, key);
        }
        const bool opened = item->menu() != nullptr && item->menu()->isVisible();
        if (!chosen && !opened) {
            ASSERT_EQ(menu->activeAction(), item) << item->text().toStdString();
            QTest::keyClick(menu, Qt::Key_Return);
        }
        QObject::disconnect(triggered);
        if (item->menu() == nullptr) {
            EXPECT_TRUE(chosen) << item->text().toStdString() << " was not chosen";
        }
    }
}

// The menu bar's menu, then each submenu, down to `item`: the path a user takes to it in `window`.
inline std::vector<QAction*> MenuPathTo(QMainWindow& window, QAction* item) {
    std::vector<QAction*> path{item};
    for (QAction* current = item; current != nullptr;) {
        QAction* parent = nullptr;
        for (QObject* holder : current->associatedObjects()) {
            if (holder == window.menuBar()) {
                return path;
            }
            if (auto* menu = qobject_cast<QMenu*>(holder)) {
                parent = menu->menuAction();
            }
        }
        if (parent != nullptr) {
            path.insert(path.begin(), parent);
        }
        current = parent;
    }
    ADD_FAILURE() << item->text().toStdString() << " is in no menu of the menu bar";
    return {};
}

// Chooses `item` from `window`'s menus as a user does, through every menu down to it.
inline void ChooseMenuCommand(QMainWindow& window, QAction* item) {
    const std::vector<QAction*> path = MenuPathTo(window, item);
    if (!path.empty()) {
        ChooseFromMenus(window, path);
    }
}

} // namespace testing_support
