#pragma once
// The customer pole display. A text starts with the byte 31, lines
// separated by CR LF; each line goes out on its own opening of the port
// (9600,N,8,1), and the port is closed between lines so that others may use
// it. Sending lets no window event run. Every failure is silent: the sale
// goes on.
//
// Two kinds of text reach it:
// - texts the system composes (item lines, totals, change, "REGISTER
//   OPEN" ...): sent as they are, so "$1,234.50" shows with its comma;
// - texts a store sets up in display-code notation: items separated by
//   commas, where a number 0..255 stands for the character with that code,
//   a text between double quotes for itself, and anything else for itself
//   (so a comma never reaches the display).
#include <QString>
#include <QStringList>
#include <functional>

namespace pos {
// Sends a composed text to the pole display on the port of
// PoleDisplay/COMPORT (nothing when the station has no display): its lines
// in order, each as it is.
void SendToPoleDisplay(const QString &text);
// Sends a text in display-code notation the same way, each line's codes
// read first (ParseDisplayCodes).
void SendDisplayCodesToPoleDisplay(const QString &codedText);

// The lines of a text (the first at index 0 here). An empty text gives one
// empty line; a text that ends in CR LF gives an extra empty last line.
QStringList SplitLines(const QString &text);
// The characters a line in display-code notation stands for.
QString ParseDisplayCodes(const QString &line);
// Sends characters on pole port number 1..9 (COM1..COM9).
void SendToPoleDisplay(const QString &characters, int port);
// The same on a port name or device path (a setting may hold a full path).
void SendToPoleDisplayOn(const QString &characters, const QString &portName);
// Where PoleDisplay/COMPORT points: "COMn" for a digit, the path for a
// full path, "" when the station has no display.
QString poleDisplayPort();
// Called after each line has gone out, while its port is still open (a
// test looks at the device there); nothing when unset.
void setPoleLineSent(std::function<void()> sent);
}
