#include "app/ui/material_icon.h"

#include <QDebug>
#include <QFontDatabase>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <iterator>
#include <string_view>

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

// Looked up by halving: the table is sorted by name, and no table is built at start.
static_assert(std::is_sorted(std::begin(kCodepoints), std::end(kCodepoints),
                             [](const Codepoint &a, const Codepoint &b) {
                                 return std::string_view(a.name) < std::string_view(b.name);
                             }),
              "the icon names must be sorted");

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
    // The names are ASCII: compared with the QString in place, with nothing converted.
    const auto found = std::lower_bound(std::begin(kCodepoints), std::end(kCodepoints), name,
                                        [](const Codepoint &entry, const QString &wanted) {
                                            return QLatin1StringView(entry.name) < wanted;
                                        });
    if (found == std::end(kCodepoints) || QLatin1StringView(found->name) != name)
        return 0;
    return found->code;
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
