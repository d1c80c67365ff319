#include "speech.h"

#include <QProcess>
#include <QtEndian>

#include <stdexcept>

namespace tobrenn::samplemedia {

namespace {

constexpr int kWordsPerMinute = 190;
constexpr int kWaitMilliseconds = 30000;

// The samples of the WAV file espeak-ng writes: 16-bit mono at its own rate. It writes while it
// speaks, so the sizes in the header are placeholders; the samples run to the end.
Samples wavSamples(const QByteArray &wav) {
    const qsizetype data = wav.indexOf("data", 12);
    if (!wav.startsWith("RIFF") || wav.size() < 44 || data < 0 ||
        qFromLittleEndian<quint16>(wav.constData() + 22) != 1 ||
        qFromLittleEndian<quint32>(wav.constData() + 24) != quint32(kSpeechSampleRate) ||
        qFromLittleEndian<quint16>(wav.constData() + 34) != 16)
        throw std::runtime_error("espeak-ng wrote no 16-bit mono WAV at 22050 Hz");
    const qsizetype first = data + 8;
    Samples samples(size_t((wav.size() - first) / 2));
    qFromLittleEndian<qint16>(wav.constData() + first, qsizetype(samples.size()), samples.data());
    return samples;
}

}  // namespace

Samples speak(const QString &text) {
    QProcess espeak;
    espeak.start(QStringLiteral("espeak-ng"),
                 {QStringLiteral("-v"), QStringLiteral("en"), QStringLiteral("-s"),
                  QString::number(kWordsPerMinute), QStringLiteral("--stdout"), QStringLiteral("--"), text});
    if (!espeak.waitForFinished(kWaitMilliseconds) || espeak.exitStatus() != QProcess::NormalExit ||
        espeak.exitCode() != 0)
        throw std::runtime_error("espeak-ng did not speak (is the Debian package espeak-ng installed?): " +
                                 espeak.errorString().toStdString());
    Samples samples = wavSamples(espeak.readAllStandardOutput());
    if (samples.empty())
        throw std::runtime_error("espeak-ng said nothing for: " + text.toStdString());
    return samples;
}

}  // namespace tobrenn::samplemedia
