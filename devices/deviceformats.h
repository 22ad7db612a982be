#pragma once
// The byte formats of the station's serial devices, without any port.
//
// Scanner reading: a three-character prefix (the scanner's "S11"; its
// content is not looked at), the code, and one closing byte: CR, LF, ETX
// (byte 3) or Tab, whichever the scanner is set up to send; CR LF counts
// as one end. Several readings may arrive in one read; each is cut out on
// its own. A code is printable ASCII: a reading whose code holds any other
// byte (a control byte, a byte above 126) is garbled, line noise and not a
// scan.
//
// Scale: the request is the request text (ComOut/Output, "Z") and a
// carriage return. The reply repeats as many leading characters as the
// request text has, then the weight as exactly four digits in hundredths,
// then one closing byte: "Z0125\r" for 1.25, "Z1230\r" for 12.30. A reply
// of any other form is no weight.
//
// USB drawer (Logic Controls CR-3003): the command bytes 7 and 8.
// Serial drawer (MMF): the line "Z" CR LF at 300,N,8,1.
#include "money.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace pos::DeviceFormats {

inline constexpr int kScanPrefixLength = 3; // the length of "S11"
inline constexpr int kScaleDigits = 4;      // the weight in hundredths, 00.00 to 99.99
// Whether a byte ends a scanner reading.
constexpr bool isScanTerminator(char c) { return c == '\r' || c == '\n' || c == '\x03' || c == '\t'; }

// Whether a scanner sends the byte within a code.
constexpr bool isScanCodeByte(char c) { return c >= 0x20 && c <= 0x7e; }

struct ScanCut {
    QStringList codes;      // complete readings' codes, in the order they came
    int brokenReadings = 0; // unterminated or garbled readings of 3 or more characters
    bool garbled = false;   // a garbled reading came: its code and all that followed it are dropped
};
// Cuts the codes out of what one poll read. A reading is complete when it
// ends in a closing byte (a line feed right after a carriage return belongs
// to it); an unterminated rest is a broken reading, one of fewer than three
// characters is ignored. A reading of exactly the prefix gives no code. A
// garbled reading is one broken reading and ends the cut: what came after
// it in the same read is the same noise.
ScanCut cutScannerReading(const QByteArray &reading);

// The request the scale is sent.
QByteArray scaleRequest(const QString &requestText);
// The weight of a reply, or nullopt when the reply is not a weight: not
// exactly the request's length, four digits and one closing byte.
std::optional<Quantity> parseScaleReply(const QByteArray &reply, const QString &requestText);
// A weight as the setup screen and the counters show it: "2.30".
QString weightText(const Quantity &weight);

// The USB drawer's command from the setup screen's boxes: the first
// `count` of the byte boxes (count 1 to 5, each box a whole number 0 to
// 255); nullopt (send nothing) for any other count or a box that is not
// such a number.
std::optional<QByteArray> drawerCommand(const QStringList &byteBoxes, const QString &count);
inline const QStringList kDrawerDesignBytes = {"7", "8", "0", "0", "0"};
inline const QString kDrawerDesignCount = QStringLiteral("2");

inline const QByteArray kSerialDrawerLine = QByteArrayLiteral("Z\r\n");
inline const QString kSerialDrawerSettings = QStringLiteral("300,N,8,1");

} // namespace pos::DeviceFormats
