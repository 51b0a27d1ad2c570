#pragma once
// Real file-system trouble for store tests, made without special rights.
//
// HonourFileModes: root (tests run as root in CI) may write any file whatever
// its mode bits. While this lives, the calling thread gives up the rights that
// let it, so a read-only file or folder is read-only to it too. Without those
// rights to begin with, it changes nothing.
//
// FileSizeLimit: a disk that will not take more: while it lives, no file of
// this process grows beyond the given size and writes past it fail.

#include <csignal>
#include <stdexcept>
#include <sys/resource.h>

#ifdef __EMSCRIPTEN__
// Node's file system has neither rights nor limits to take away: the tests
// that need them are skipped there by name (web/node-skips.txt).
namespace furrow::test {
struct HonourFileModes {
    HonourFileModes() { throw std::runtime_error("no file rights to give up in Node"); }
};
struct FileSizeLimit {
    explicit FileSizeLimit(rlim_t) { throw std::runtime_error("no file size limit in Node"); }
};
} // namespace furrow::test
#else

#include <linux/capability.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace furrow::test {

class HonourFileModes {
  public:
    HonourFileModes() {
        if (!caps(SYS_capget)) throw std::runtime_error("capget failed");
        saved_ = data_[0].effective;
        data_[0].effective &= ~(bit(CAP_DAC_OVERRIDE) | bit(CAP_DAC_READ_SEARCH));
        if (!caps(SYS_capset)) throw std::runtime_error("capset failed");
    }
    ~HonourFileModes() {
        data_[0].effective = saved_;
        caps(SYS_capset);
    }
    HonourFileModes(const HonourFileModes&) = delete;
    HonourFileModes& operator=(const HonourFileModes&) = delete;

  private:
    static __u32 bit(int capability) { return 1u << capability; }
    bool caps(long call) { return ::syscall(call, &header_, data_) == 0; }

    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data_[2] = {};
    __u32 saved_ = 0;
};

class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // A write past the limit fails with EFBIG instead of killing the process.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("setrlimit failed");
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

} // namespace furrow::test

#endif
