/*
 * Plays PCM wave resources through ALSA on detached threads and records the names asked for.
 * play() notes the name, reads and checks the file on the caller's thread, then claims a slot in
 * gPlaying before it starts the thread; the thread gives the slot back once playBlocking()
 * returns. The list of names is shared under a mutex, and the slot count is atomic.
 */
#include "sound.h"

#include "paths.h"

#include <QFile>
#include <QtEndian>
#include <QMutex>
#include <QtDebug>
#include <alsa/asoundlib.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

namespace pos::Sound {

namespace {

QMutex &playedLock()
{
    static QMutex m;
    return m;
}
QStringList &played()
{
    static QStringList p;
    return p;
}

std::atomic<int> gPlaying{0};
constexpr int kMaxAtOnce = 2; // a sound that would pile up behind two others is skipped

// At the program's end a sound still playing is let finish (a second at
// most), so that its thread does not outlive the libraries it uses.
struct WaitAtExit {
    ~WaitAtExit()
    {
        for (int i = 0; i < 100 && gPlaying.load() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
} gWaitAtExit;

struct Wave {
    int channels = 0, rate = 0, bits = 0;
    QByteArray samples;
};

quint32 le32(const char *p) { quint32 v; std::memcpy(&v, p, 4); return qFromLittleEndian(v); }
quint16 le16(const char *p) { quint16 v; std::memcpy(&v, p, 2); return qFromLittleEndian(v); }

// Reads a PCM wave file (8 or 16 bits, any rate, mono or stereo).
std::optional<Wave> readWave(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray d = f.readAll();
    if (d.size() < 12 || !d.startsWith("RIFF") || d.mid(8, 4) != "WAVE")
        return std::nullopt;
    Wave w;
    qsizetype at = 12;
    bool fmt = false;
    while (at + 8 <= d.size()) {
        const QByteArray id = d.mid(at, 4);
        const quint32 len = le32(d.constData() + at + 4);
        const qsizetype body = at + 8;
        // A chunk that claims more bytes than the file has ends the walk; a cut-off data chunk so
        // leaves no samples and the file is refused below.
        if (body + qsizetype(len) > d.size())
            break;
        // The last field read takes bytes 14 and 15 of the body, hence at least 16.
        if (id == "fmt " && len >= 16) {
            if (le16(d.constData() + body) != 1) // PCM only
                return std::nullopt;
            w.channels = le16(d.constData() + body + 2);
            w.rate = int(le32(d.constData() + body + 4));
            w.bits = le16(d.constData() + body + 14);
            fmt = true;
        } else if (id == "data") {
            w.samples = d.mid(body, len);
        }
        // Chunks are padded to an even length: a body at 20 of 5 bytes puts the next chunk at 26.
        at = body + len + (len & 1);
    }
    if (!fmt || w.samples.isEmpty() || (w.bits != 8 && w.bits != 16) || w.channels < 1 || w.channels > 2)
        return std::nullopt;
    return w;
}

void quietAlsa(const char *, int, const char *, int, const char *, ...) {}

void playBlocking(const Wave &w)
{
    snd_pcm_t *pcm = nullptr;
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0)
        return; // no sound device: nothing is played
    const snd_pcm_format_t format = w.bits == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
    if (snd_pcm_set_params(pcm, format, SND_PCM_ACCESS_RW_INTERLEAVED, unsigned(w.channels), unsigned(w.rate), 1,
                           200000) == 0) {
        // 16-bit stereo has 2 * 16 / 8 = 4 bytes a frame; the division below drops an incomplete
        // last frame.
        const int frameBytes = w.channels * w.bits / 8;
        const char *p = w.samples.constData();
        snd_pcm_uframes_t left = snd_pcm_uframes_t(w.samples.size() / frameBytes);
        while (left > 0) {
            snd_pcm_sframes_t n = snd_pcm_writei(pcm, p, left);
            // A recovered underrun gives 0, so nothing advances and the same frames are written
            // again; other errors stay negative and end the loop.
            if (n < 0)
                n = snd_pcm_recover(pcm, int(n), 1);
            if (n < 0)
                break;
            p += n * frameBytes;
            left -= snd_pcm_uframes_t(n);
        }
        // Waits for the buffered frames; closing at once would cut off the end.
        snd_pcm_drain(pcm);
    }
    snd_pcm_close(pcm);
}

} // namespace

void play(const QString &fileName)
{
    {
        QMutexLocker lock(&playedLock());
        played() << fileName;
    }
    if (qEnvironmentVariableIsSet("BRISQUELPOS_NO_SOUND"))
        return;
    auto wave = readWave(Paths::resource("sounds/" + fileName));
    if (!wave) {
        qWarning("sound %s not found or not a PCM wave file", qPrintable(fileName));
        return;
    }
    // fetch_add gives the count before the call: 0 and 1 go on, 2 is undone and skipped. Counting
    // first keeps two callers from taking the same slot.
    if (gPlaying.fetch_add(1) >= kMaxAtOnce) {
        --gPlaying;
        return;
    }
    static bool quiet = (snd_lib_error_set_handler(quietAlsa), true);
    Q_UNUSED(quiet);
    // The thread owns the samples, as play() returns before they are played.
    std::thread([w = std::move(*wave)] {
        playBlocking(w);
        --gPlaying;
    }).detach();
}

QStringList takePlayed()
{
    QMutexLocker lock(&playedLock());
    QStringList p = played();
    played().clear();
    return p;
}

} // namespace pos::Sound
