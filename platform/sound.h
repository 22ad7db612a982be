#pragma once
#include <QString>
#include <QStringList>

namespace pos::Sound {
// Plays a wave file of the program's sounds folder ("badscan.wav",
// "ItemMessage.wav") without blocking. With no sound device nothing is
// played and nothing fails.
void play(const QString &fileName);
// Tests: the names of the sounds played since the last call.
QStringList takePlayed();
}
