#include "app/ui/material_icon.h"

#include <QDebug>
#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QPixmap>

// Resources of a static library are initialised by hand; the macro must stand
// outside any namespace.
static void initMaterialIconResource()
{
    Q_INIT_RESOURCE(veltora_material_icons);
}

namespace veltora::ui {

namespace {

struct Codepoint
{
    const char *name;
    char32_t code;
};

constexpr Codepoint kCodepoints[] = {
#include "material_icon_codepoints.inc"
};

const QHash<QString, char32_t> &codepointTable()
{
    static const QHash<QString, char32_t> table = [] {
        QHash<QString, char32_t> result;
        result.reserve(int(std::size(kCodepoints)));
        for (const Codepoint &entry : kCodepoints)
            result.insert(QString::fromLatin1(entry.name), entry.code);
        return result;
    }();
    return table;
}

QString registeredFamily()
{
    static const QString family = [] {
        initMaterialIconResource();
        const int id = QFontDatabase::addApplicationFont(
            QStringLiteral(":/veltora/fonts/MaterialIcons-Regular.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty()) {
            qWarning() << "⚠️ Material icons: the built-in icon font could not be loaded";
            return QStringLiteral("Material Icons");
        }
        return families.constFirst();
    }();
    return family;
}

} // namespace

QString MaterialIcon::family()
{
    return registeredFamily();
}

QFont MaterialIcon::font(int pixelSize)
{
    QFont font(registeredFamily());
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

char32_t MaterialIcon::codepoint(const QString &name)
{
    return codepointTable().value(name, 0);
}

QString MaterialIcon::glyph(const QString &name)
{
    const char32_t code = codepoint(name);
    if (code == 0)
        return {};
    return QString::fromUcs4(&code, 1);
}

void MaterialIcon::paint(QPainter *painter, const QRectF &rect, const QString &name,
                         const QColor &color, int size)
{
    const QString text = glyph(name);
    if (text.isEmpty())
        return;
    painter->save();
    painter->setFont(font(size));
    painter->setPen(color);
    painter->drawText(rect, Qt::AlignCenter, text);
    painter->restore();
}

QIcon MaterialIcon::icon(const QString &name, const QColor &color, int size)
{
    QIcon result;
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap(QSize(size, size) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::TextAntialiasing);
        paint(&painter, QRectF(0, 0, size, size), name, color, size);
        painter.end();
        result.addPixmap(pixmap);
    }
    return result;
}

} // namespace veltora::ui
