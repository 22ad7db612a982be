#pragma once
#include <QString>
#include <QStringList>

namespace pos::Sound {
// Plays one of the program's sounds ("badscan.wav", "ItemMessage.wav",
// compiled in as ":/sounds/...") without blocking. With no sound device
// nothing is played and nothing fails.
void play(const QString &fileName);
// Tests: the names of the sounds played since the last call.
QStringList takePlayed();
}
