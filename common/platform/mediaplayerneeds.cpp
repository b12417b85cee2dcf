// Kept apart from Qt's headers: GLib's use names that Qt's keywords take.
#include "common/platform/musicengines.h"

#include <dlfcn.h>
#include <gst/gst.h>

#include <array>

namespace tamsel::platform {
namespace {

template <typename Function>
Function* symbol(void* library, const char* name)
{
    return reinterpret_cast<Function*>(dlsym(library, name));
}

} // namespace

bool mediaPlayerElementsPresent()
{
    // Qt's GStreamer player makes these by name when it is created and when a
    // song starts, and uses them without checking (Qt 6.4). GStreamer is
    // opened here, not linked, so that the light engine never maps it.
    static const bool present = [] {
        void* gstreamer = dlopen("libgstreamer-1.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (gstreamer == nullptr)
            return false;
        auto* initCheck = symbol<decltype(gst_init_check)>(gstreamer, "gst_init_check");
        auto* findFactory = symbol<decltype(gst_element_factory_find)>(gstreamer, "gst_element_factory_find");
        auto* unref = symbol<decltype(gst_object_unref)>(gstreamer, "gst_object_unref");
        if (initCheck == nullptr || findFactory == nullptr || unref == nullptr || initCheck(nullptr, nullptr, nullptr) == FALSE)
            return false;
        const std::array names{"uridecodebin", "input-selector", "queue", "identity", "fakesink", "audioconvert",
                               "audioresample", "volume", "autoaudiosink", "videoconvert", "videoscale"};
        for (const char* name : names) {
            GstElementFactory* factory = findFactory(name);
            if (factory == nullptr)
                return false;
            unref(factory);
        }
        return true;
    }();
    return present;
}

} // namespace tamsel::platform
