// qemu_insn.cpp -- a qemu-user plugin that counts the guest instructions a
// program executes and prints the total on stderr when it ends:
//
//   qemu-aarch64 -L SYSROOT -plugin ./libbrax-qemu-insn.so PROGRAM ARGS...
//   -> "qemu-insn: 123456789 instructions"
//
// bench/arm-insn.sh builds it and runs the frame driver under it (make
// insn-arm). Debian's qemu-user can load plugins but ships neither the
// plugin header nor qemu's own instruction counter, so the few calls of
// qemu 7.2's plugin interface (version 1) used here are declared below.
// Each translated block adds its instruction count to the total when it
// runs (an inline add, no call); a block left early by a fault would count
// whole, which the frame driver never does.
#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" {

using qemu_plugin_id_t = uint64_t;
struct qemu_plugin_tb;
struct qemu_info_t;
enum qemu_plugin_op { QEMU_PLUGIN_INLINE_ADD_U64 };

void qemu_plugin_register_vcpu_tb_trans_cb(qemu_plugin_id_t id,
                                           void (*cb)(qemu_plugin_id_t, qemu_plugin_tb*));
size_t qemu_plugin_tb_n_insns(const qemu_plugin_tb* tb);
void qemu_plugin_register_vcpu_tb_exec_inline(qemu_plugin_tb* tb, qemu_plugin_op op, void* ptr, uint64_t imm);
void qemu_plugin_register_atexit_cb(qemu_plugin_id_t id, void (*cb)(qemu_plugin_id_t, void*), void* userdata);

// The interface version this plugin was written against; qemu refuses a
// plugin whose version it does not support.
__attribute__((visibility("default"))) extern const int qemu_plugin_version;
const int qemu_plugin_version = 1;

static uint64_t executed;

static void on_translate(qemu_plugin_id_t, qemu_plugin_tb* tb)
{
    qemu_plugin_register_vcpu_tb_exec_inline(tb, QEMU_PLUGIN_INLINE_ADD_U64, &executed,
                                             qemu_plugin_tb_n_insns(tb));
}

static void on_exit(qemu_plugin_id_t, void*)
{
    std::fprintf(stderr, "qemu-insn: %llu instructions\n", static_cast<unsigned long long>(executed));
}

__attribute__((visibility("default"))) int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t*, int,
                                                               char**)
{
    qemu_plugin_register_vcpu_tb_trans_cb(id, on_translate);
    qemu_plugin_register_atexit_cb(id, on_exit, nullptr);
    return 0;
}
}
