/*
 * Builds Write records for set, update and remove, checking the document path first and, for set
 * and update, the data through WriteApplier::check, so malformed input raises before any write is
 * queued or sent.
 */
#include "platform/firestore/write_builder.h"

#include "platform/firestore/firestore.h"
#include "platform/firestore/write_applier.h"

namespace veltora::firestore {

Write WriteBuilder::set(const QString &path, const Map &data, bool merge)
{
    Firestore::checkDocumentPath(path);
    Write write;
    write.kind = Write::Kind::Set;
    write.path = path;
    write.data = data;
    write.merge = merge;
    WriteApplier::check(write);
    return write;
}

Write WriteBuilder::update(const QString &path, const Map &fields)
{
    Firestore::checkDocumentPath(path);
    Write write;
    write.kind = Write::Kind::Update;
    write.path = path;
    write.data = fields;
    // An update always demands that the document exist.
    write.precondition = Write::Precondition::Exists;
    WriteApplier::check(write);
    return write;
}

Write WriteBuilder::remove(const QString &path)
{
    Firestore::checkDocumentPath(path);
    Write write;
    write.kind = Write::Kind::Delete;
    write.path = path;
    // A remove carries no data, so only its path is checked, and it keeps the default
    // precondition.
    return write;
}

} // namespace veltora::firestore
