#pragma once
#include <QString>

namespace pos {
// Sends a text to the customer pole display on the port of
// PoleDisplay/COMPORT (nothing when the station has no display).
void SendToPoleDisplay(const QString &text);
}
