// Draws the panel's logo, the school cap in the frame's indigo-to-purple circle, into
// the PNG file given as the first argument. The build runs it to ship the logo in the
// engine's asset folder, where the sidebar and the mails read it.

#include "app/ui/admin_palette.h"
#include "app/ui/material_icon.h"
#include "app/ui/theme.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cstdio>

using namespace veltora;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: panel_logo OUTPUT.png\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    constexpr int kSize = 256;
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, kSize, kSize);
    gradient.setColorAt(0, ui::Theme::indigo());
    gradient.setColorAt(1, ui::Theme::purple());
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(QRectF(0, 0, kSize, kSize));
    ui::MaterialIcon::paint(&painter, QRectF(0, 0, kSize, kSize), QStringLiteral("school"),
                            ui::Theme::text(), kSize * 2 / 3);
    painter.end();

    QDir().mkpath(QFileInfo(out).absolutePath());
    if (!image.save(out, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
