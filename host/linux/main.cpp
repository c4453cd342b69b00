/*
 * Hands the process to HostEntry::run and exits with its code.
 */
#include "host/linux/host_entry.h"

int main(int argc, char **argv)
{
    return veltora::host::HostEntry::run(argc, argv);
}
