#pragma once

// While a NoPermissionOverride lives, this thread obeys file permissions even
// when it runs as root: the capabilities that let root write into a
// read-only folder are off, and come back when the object goes. Without
// those capabilities (an ordinary user) it changes nothing.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tamsel::test {

class NoPermissionOverride {
public:
    NoPermissionOverride()
    {
        m_saved = capabilities();
        Capabilities lowered = m_saved;
        constexpr unsigned overrides = (1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH) | (1U << CAP_FOWNER);
        lowered.data[0].effective &= ~overrides;
        set(lowered);
    }
    ~NoPermissionOverride() { set(m_saved); }
    NoPermissionOverride(const NoPermissionOverride&) = delete;
    NoPermissionOverride& operator=(const NoPermissionOverride&) = delete;

private:
    struct Capabilities {
        __user_cap_data_struct data[2]{};
    };
    static Capabilities capabilities()
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        Capabilities c;
        ::syscall(SYS_capget, &header, c.data);
        return c;
    }
    static void set(Capabilities c)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        ::syscall(SYS_capset, &header, c.data);
    }

    Capabilities m_saved;
};

} // namespace tamsel::test
