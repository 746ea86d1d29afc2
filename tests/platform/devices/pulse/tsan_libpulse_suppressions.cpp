// ThreadSanitizer and libpulse. libpulse recycles its packets, tag structs
// and shared ring-buffer blocks through lock-free free lists shared by every
// connection of the process; their atomics live in the uninstrumented
// library, so ThreadSanitizer sees a block handed from one connection's
// thread to another (our streaming thread, the test's pa_simple thread) as a
// race. Every report seen had both accesses inside libpulsecommon
// (pa_packet_new_data, pa_tagstruct_puts, pa_tagstruct_put_arbitrary,
// pa_srbchannel_read, pa_iochannel_read_with_ancil_data) on blocks that
// library allocated, made by memcpy and recvmsg called from the library, so
// reports with libpulsecommon on an access's stack are silenced; races on
// our own data, accessed by our own code, are still reported. (Ignoring the
// library's calls altogether, called_from_lib, would hide its mutex calls
// too and break the tracking of the locks pa_simple's thread takes.)

extern "C" const char* __tsan_default_suppressions();

extern "C" const char* __tsan_default_suppressions() { return "race:libpulsecommon\n"; }
