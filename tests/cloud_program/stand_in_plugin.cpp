// Stand-ins for a broken cloud backends' plug-in: a library of another build (its interface
// version is not the program's), or one without the entries at all.

#include <QString>

#ifdef STAND_IN_OTHER_BUILD
extern "C" Q_DECL_EXPORT int veltora_cloud_backends_version()
{
    return -1;
}

extern "C" Q_DECL_EXPORT bool veltora_cloud_backends_create(const void *, void *, QString *)
{
    return false;
}
#else
extern "C" Q_DECL_EXPORT int veltora_stand_in_library()
{
    return 0;
}
#endif
