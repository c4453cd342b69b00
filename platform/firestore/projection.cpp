#include "platform/firestore/projection.h"

namespace veltora::firestore {

Map projected(const DocumentSnapshot &doc, const QStringList &names)
{
    Map fields;
    for (const QString &name : names) {
        if (std::optional<Value> value = doc.field(name))
            fields.insert(name, std::move(*value));
    }
    return fields;
}

} // namespace veltora::firestore
