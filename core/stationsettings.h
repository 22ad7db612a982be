#pragma once
// Every station setting (application "POS", section and key) with the
// value that counts when the key is missing, in one place, so that every
// subsystem reads them alike: Settings::get(k.section, k.key, k.def), or
// the small readers below. Switches are the texts "True" and "False".
#include <QString>
#include <optional>

namespace pos::StationSettings {

struct Key {
    const char *section;
    const char *key;
    const char *def; // the value a missing or blank key stands for
};

// The store's database: an SQLite file or a postgresql:// address, and the
// server's password (empty: ~/.pgpass). The password is never shown or logged.
inline constexpr const char *kDbSection = "DBPATH";
inline constexpr const char *kDbPathKey = "PATH";
inline constexpr const char *kDbPasswordKey = "PASSWORD";
inline constexpr Key kDbPath{kDbSection, kDbPathKey, ""};
inline constexpr Key kDbPassword{kDbSection, kDbPasswordKey, ""};

// Station and counters
inline constexpr Key kRegisterNumber{"Current", "CHecked", ""};         // this station's register ("": none)
inline constexpr Key kStationKind{"Station", "Setting", "BACKOFFICE"};   // "POS" or "BACKOFFICE"
inline constexpr Key kQtyCharacters{"Station", "Sales", "3"};           // code-box entries this short are a quantity
inline constexpr Key kTouchScreen{"TouchScreen", "Enabled", ""};         // "True" / "False", see touchScreen()
inline constexpr Key kOnScreenKeyboard{"Keyboard", "OnScreen", "False"};
inline constexpr Key kLogOnEachSale{"LogOn", "EachSale", "False"};
inline constexpr Key kFoodStampTotal{"FS", "Visible", "False"};
inline constexpr Key kUseWic{"WICEnable", "UseWic", "False"};             // see useWic()
inline constexpr Key kKitchenPrinting{"Kitchen", "Printing", "False"};
inline constexpr Key kSaleBelowZero{"Registers", "Sales", "True"};       // stock may go below zero
inline constexpr Key kSpeech{"Speech", "Enabled", "False"};

// The invoice open on each counter of this station, as older versions kept
// it ("" when none). The mark is in the store's database now (OpenSales);
// the next sign-on still holds a sale named here, and empties it.
inline constexpr Key kOpenSaleKeyboard{"OpenSale", "Keyboard", ""};
inline constexpr Key kOpenSaleTouch{"OpenSale", "Touch", ""};
// The statement run this station had written and not yet settled, as
// older versions kept it ("" when none): the statements screen removes a
// run still named here (engine/statements.h).
inline constexpr Key kOpenStatementRun{"Statements", "OpenRun", ""};

// Devices
inline constexpr Key kUseScanner{"Scanner", "UseScanner", "False"};
inline constexpr Key kScannerPort{"ComPortScanner", "Port", ""};         // "COM1:" or a device path
inline constexpr Key kScannerSettings{"SettingsScanner", "ComSettings", ""}; // "9600,n,8,1"
inline constexpr Key kUseScale{"Scale", "UseScale", "False"};
inline constexpr Key kScalePort{"ComPort", "Port", ""};
inline constexpr Key kScaleSettings{"Settings", "ComSettings", ""};
inline constexpr Key kScaleRequest{"ComOut", "Output", ""};              // the setup screen offers "Z"
inline constexpr Key kPoleDisplayPort{"PoleDisplay", "COMPORT", ""};     // digit 1..9, or a device path
inline constexpr Key kUsbDrawerPort{"CR", "Port", ""};                   // "COM3", or a device path
inline constexpr Key kSerialDrawerPort{"CashDrawer", "COMPORT", ""};     // "COM1", or a device path

// Receipt printers: printer name and number of copies by kind
inline constexpr Key kCashPrinter{"PrintC", "WIC", ""};
inline constexpr Key kCashCopies{"PrintC", "WICCopies", ""};             // "0" at tender: no cash receipt
inline constexpr Key kWicPrinter{"Print", "WIC", ""};
inline constexpr Key kWicCopies{"Print", "WICCopies", ""};
inline constexpr Key kSlipPrinter{"PrintS", "WIC", ""};
inline constexpr Key kSlipCopies{"PrintS", "WICCopies", ""};
inline constexpr Key kKitchenPrinter{"Print", "Kitchen", ""};
inline constexpr Key kKitchenCopies{"Print", "KitchenCopies", ""};
inline constexpr Key kReceiptColumns{"Report", "Cols", "40"};            // "40" or "80"

// Kept by other screens (no default)
inline constexpr Key kMenuRows{"QuickService", "MenuRow", ""};
inline constexpr Key kMenuColumns{"QuickService", "MenuColumn", ""};
inline constexpr Key kPageRows{"QuickService", "PageRow", ""};
inline constexpr Key kPageColumns{"QuickService", "PageColumn", ""};
inline constexpr Key kRemitToAddress{"REMITTO", "Address", ""};
inline constexpr Key kLastMulticast{"REPORT", "MULTICAST", ""};

// The value, or the key's default when it is missing or blank.
QString value(const Key &k);
// True when the value (or the default) is "True", in any case.
bool isOn(const Key &k);
void set(const Key &k, const QString &value);
void setOn(const Key &k, bool on);

// TouchScreen/Enabled as stored: true for "True", false for "False",
// nothing for a missing or any other value. Its two readers differ on
// "nothing": the sign-on opens the touch counter unless the value is
// "False"; Register F5 and the setup screen take the touch counter only
// for "True".
std::optional<bool> touchScreen();
inline bool touchCounterAtSignOn() { return touchScreen().value_or(true); }
inline bool touchCounterFromMenu() { return touchScreen().value_or(false); }
// The station is a sales station only when Station/Setting is "POS".
inline bool isSalesStation() { return value(kStationKind).trimmed() == "POS"; }
// N, the longest code-box text that is a quantity and not a code
// (Station/Sales; 3 when the setting is missing or not a whole number).
int quantityLength();
// WICEnable/UseWic: "True" or "False" in any case, or a number (not 0:
// on); any other text leaves the last reading as it was.
bool useWic(bool previous);

// The folder of the receipt report set that Report/Cols chooses:
// "<data>/80ColumnReports" for "80", else "<data>/40ColumnReports".
// The report engine opens receipts from there; nothing is copied.
QString receiptReportFolder();

} // namespace pos::StationSettings
