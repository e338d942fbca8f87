// Load-time comparison for the editor control: reads an 8-bit text file, puts it into a
// QsciScintilla widget with setText, shows it offscreen and paints the first frame.
// Built and run by bench/peers/widget.sh only, so the normal build never needs the
// QScintilla package. Prints the best of several runs in milliseconds.

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication App(argc, argv);
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s FILE [RUNS]\n", argv[0]);
        return 2;
    }
    const int Runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    qint64 BestNs = -1;
    qint64 Lines = 0;
    for (int Run = 0; Run < Runs; ++Run)
    {
        QElapsedTimer Timer;
        Timer.start();
        QFile File(QString::fromLocal8Bit(argv[1]));
        if (!File.open(QIODevice::ReadOnly))
        {
            std::fprintf(stderr, "cannot open %s\n", argv[1]);
            return 1;
        }
        const QByteArray Bytes = File.readAll();
        QsciScintilla Editor;
        Editor.setUtf8(false);
        Editor.setFont(QFont(QStringLiteral("Courier New"), 10));
        Editor.resize(1000, 700);
        Editor.setText(QString::fromLatin1(Bytes));
        Editor.show();
        Editor.viewport()->repaint();
        const qint64 Ns = Timer.nsecsElapsed();
        Lines = Editor.lines();
        BestNs = BestNs < 0 ? Ns : std::min(BestNs, Ns);
    }
    std::printf("qscintilla_load_ms %.1f lines %lld\n", static_cast<double>(BestNs) / 1e6,
                static_cast<long long>(Lines));
    return 0;
}
