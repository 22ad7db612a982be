/*
 * Ties the back office's screen names to the code that opens them, so callers elsewhere need only
 * Screens and a name. Each provided function builds its screen when it is called. Most screens run
 * modally; the product browse and the price screen can also be shown without waiting, when the
 * argument is a ShowModeless. The product browse, price and receiving screens first look for an
 * open window of theirs and raise it.
 */
#include "backofficescreens.h"

#include "frmChangePrices.h"
#include "frmHistoryVendor.h"
#include "frmReceiving.h"
#include "keybox.h"
#include "products.h"
#include "screens.h"
#include "vendors.h"

#include <QApplication>

namespace pos {

namespace {
// A single instance: an open browse screen is brought to the front.
QWidget *openInstance(const QString &name)
{
    // The match is on objectName, so a screen must set exactly the name asked for here. Hidden
    // windows are passed over, as raising one would show nothing.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}
} // namespace

void registerBackofficeScreens()
{
    Screens::provideWith(Screens::kMain, [](QWidget *caller, const std::any &argument) {
        if (QWidget *open = openInstance("frmMain")) {
            open->raise();
            open->activateWindow();
            return;
        }
        MaintenanceBrowse *browse = makeProductBrowse(caller);
        // The pointer form of any_cast gives null for an empty or different argument instead of
        // throwing, so anything but a ShowModeless opens the screen modally.
        if (std::any_cast<ShowModeless>(&argument)) {
            browse->show();
            browse->activateWindow();
        } else {
            browse->exec();
        }
    });
    // The reference tables: their browse screens stay loaded when left.
    Screens::provide(Screens::kDeptCat, [](QWidget *caller) {
        frmDeptCat chooser(caller);
        chooser.exec();
    });
    Screens::provide(Screens::kDeptsMain, [](QWidget *caller) { OpenKeyBoxBrowse(departmentFamily(), caller, false); });
    Screens::provide(Screens::kCategoryMain,
                     [](QWidget *caller) { OpenKeyBoxBrowse(categoryFamily(), caller, false); });
    Screens::provide(Screens::kItemMessagesMain,
                     [](QWidget *caller) { OpenKeyBoxBrowse(itemMessageFamily(), caller, false); });
    Screens::provide(Screens::kCashierMain, [](QWidget *caller) { OpenKeyBoxBrowse(cashierFamily(), caller, false); });
    Screens::provide(Screens::kVendorsMain, [](QWidget *caller) { OpenKeyBoxBrowse(vendorFamily(), caller, false); });
    Screens::provideWith(Screens::kChangePrices, [](QWidget *caller, const std::any &argument) {
        if (QWidget *open = openInstance("frmChangePrices")) {
            open->raise();
            open->activateWindow();
            return;
        }
        // Not deleted here: the constructor sets WA_DeleteOnClose, so the window frees itself when
        // closed and must live on the heap. A missing or hidden caller gives a window without a
        // parent.
        auto *screen = new frmChangePrices(caller && caller->isVisible() ? caller->window() : nullptr);
        if (std::any_cast<ShowModeless>(&argument))
            screen->show();
        else
            screen->exec();
    });
    Screens::provide(Screens::kReceiving, [](QWidget *caller) {
        if (QWidget *open = openInstance("frmReceiving")) {
            open->raise();
            open->activateWindow();
            return;
        }
        auto *screen = new frmReceiving(caller && caller->isVisible() ? caller->window() : nullptr);
        screen->setWindowState(screen->windowState() | Qt::WindowMaximized);
        screen->exec();
    });
    Screens::provideWith(Screens::kHistoryVendor, [](QWidget *caller, const std::any &argument) {
        // Without a VendorHistoryRequest the pointer is null and the screen is given an empty
        // vendor id.
        const auto *request = std::any_cast<VendorHistoryRequest>(&argument);
        auto *screen = new frmHistoryVendor(request ? request->vendorId : QString(),
                                            caller && caller->isVisible() ? caller->window() : nullptr);
        screen->setWindowState(screen->windowState() | Qt::WindowMaximized);
        screen->exec();
    });
    Screens::provide(Screens::kInsert, [](QWidget *caller) {
        frmInsert screen(caller);
        // Load must come before exec, which returns only when the screen is closed.
        screen.Load();
        screen.exec();
    });
}

} // namespace pos
