#include "sound.h"

namespace pos::Sound {

namespace {
QStringList &played()
{
    static QStringList p;
    return p;
}
}

void play(const QString &fileName) { played() << fileName; }

QStringList takePlayed()
{
    QStringList p = played();
    played().clear();
    return p;
}

} // namespace pos::Sound
