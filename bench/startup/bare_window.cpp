// The reference for the start-up benchmark: a bare Qt window of the panel's size that
// reports its first frame on screen the way the engine does.

#include <QApplication>
#include <QWidget>

#include <cstdio>

namespace {

class BareWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_reported) {
            m_reported = true;
            std::fputs("first frame on screen\n", stderr);
            std::fflush(stderr);
        }
    }

private:
    bool m_reported = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    BareWindow window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.move(10, 10);
    window.resize(1280, 720);
    window.show();
    return QApplication::exec();
}
