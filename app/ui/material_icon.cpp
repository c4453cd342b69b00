#include "app/ui/material_icon.h"

#include <QDebug>
#include <QFontDatabase>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QPixmap>
#include <QThreadPool>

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

/// An icon as drawn: at its size and at twice its pixels. Images, so that a worker can
/// draw them too.
struct DrawnIcon
{
    QImage normal;
    QImage doubled;
};

struct IconKey
{
    QString name;
    quint64 color;
    int size;

    bool operator==(const IconKey &other) const = default;
};

size_t qHash(const IconKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.name, key.color, key.size);
}

IconKey iconKey(const QString &name, const QColor &color, int size)
{
    return {name, quint64(color.rgba64()), size};
}

/// The icons drawn lately, for every thread: up to 4 MB of pixels, the icons longest
/// unasked-for going first (icons in data colours could otherwise gather without end).
struct DrawnIcons
{
    QMutex mutex;
    QCache<IconKey, DrawnIcon> icons{4096};
};

/// An icon's weight in the cache: its pixels in kilobytes.
qsizetype kilobytes(const DrawnIcon &icon)
{
    return qMax<qsizetype>(1, (icon.normal.sizeInBytes() + icon.doubled.sizeInBytes()) / 1024);
}

DrawnIcons &drawnIcons()
{
    static DrawnIcons drawn;
    return drawn;
}

QImage drawIcon(const QString &name, const QColor &color, int size, qreal ratio)
{
    QImage image(QSize(size, size) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    MaterialIcon::paint(&painter, QRectF(0, 0, size, size), name, color, size);
    return image;
}

/// The kept icon, drawn on this thread if it is not kept yet.
DrawnIcon drawnIcon(const QString &name, const QColor &color, int size)
{
    const IconKey key = iconKey(name, color, size);
    DrawnIcons &drawn = drawnIcons();
    {
        QMutexLocker locker(&drawn.mutex);
        if (const DrawnIcon *found = drawn.icons.object(key))
            return *found;
    }
    // Drawn outside the lock: a thread drawing the same icon meanwhile draws the same pixels.
    const DrawnIcon icon{drawIcon(name, color, size, 1.0), drawIcon(name, color, size, 2.0)};
    QMutexLocker locker(&drawn.mutex);
    drawn.icons.insert(key, new DrawnIcon(icon), kilobytes(icon));
    return icon;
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
    const DrawnIcon drawn = drawnIcon(name, color, size);
    QIcon result;
    result.addPixmap(QPixmap::fromImage(drawn.normal));
    result.addPixmap(QPixmap::fromImage(drawn.doubled));
    return result;
}

void MaterialIcon::prepare(QList<Request> requests)
{
    QThreadPool::globalInstance()->start([requests = std::move(requests)] {
        for (const Request &request : requests)
            drawnIcon(request.name, request.color, request.size);
    });
}

bool MaterialIcon::isDrawn(const QString &name, const QColor &color, int size)
{
    DrawnIcons &drawn = drawnIcons();
    QMutexLocker locker(&drawn.mutex);
    return drawn.icons.contains(iconKey(name, color, size));
}

} // namespace veltora::ui
