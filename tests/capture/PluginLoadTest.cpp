/*
 * Loads the plug-in module with dlopen and checks what it registers and exports. The first test
 * looks up the C entry point, hands it a registry that collects factories in a map, and builds a
 * monitor from the factory found there. The second probes the module's dynamic symbols by mangled
 * name. Both share one module handle.
 */
#include "Zanvel/CaptureUtil/IDeviceMonitorRegistry.h"
#include "Zanvel/Proc/ImplNames.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <map>

using namespace Zanvel::CaptureUtil;

namespace {

// The loader's side: the factories that plug-ins register, by implementation name.
class TestRegistry : public IDeviceMonitorRegistry
{
public:
    bool registerDeviceMonitor(std::string const& implName, DeviceMonitorFactory const& factory) override
    {
        // emplace keeps the first factory under a name, so a second registration of that name
        // returns false and changes nothing.
        return factories.emplace(implName, factory).second;
    }

    std::map<std::string, DeviceMonitorFactory> factories;
};

void* loadCamvex()
{
    // Kept loaded: the process's other libraries hold on to what it registered with them.
    static void* const module = dlopen(CAMVEX_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    return module;
}

} // namespace

TEST(PluginLoadTest, RegistersAMonitorFactoryUnderItsName)
{
    void* const module = loadCamvex();
    ASSERT_TRUE(module) << dlerror();
    auto const registrator = reinterpret_cast<RegistratorFunction>(dlsym(module, "Registrator"));
    ASSERT_TRUE(registrator);
    TestRegistry registry;
    registrator(&registry);
    ASSERT_EQ(registry.factories.size(), 1u);
    ASSERT_EQ(registry.factories.count(Zanvel::Proc::ImplNames::AVCHD), 1u);
    // The factory gets a null listener here, and making the monitor must still succeed.
    boost::intrusive_ptr<IDeviceMonitor> monitor = registry.factories.begin()->second(nullptr);
    ASSERT_TRUE(monitor);
    EXPECT_EQ(monitor->GetImplName(), Zanvel::Proc::ImplNames::AVCHD);
    // One reference means that the pointer above is the monitor's sole owner, so neither the
    // module nor the factory holds on to it.
    EXPECT_EQ(monitor->GetRefCount(), 1);
    EXPECT_TRUE(monitor->availableDevices(2).empty());
    monitor.reset();
}

TEST(PluginLoadTest, ExportsItsClassesAndHidesItsHelpers)
{
    void* const module = loadCamvex();
    ASSERT_TRUE(module) << dlerror();
    // dlsym matches the whole mangled name, so a change of namespace, class or parameter type in
    // these signatures needs a new string here.
    EXPECT_TRUE(dlsym(module, "_ZN6Zanvel11CaptureUtil5AVCHD13DeviceMonitor6CreateERKN5boost13intrusive_ptrINS0_"
                              "15IDeviceListenerEEE"));
    EXPECT_TRUE(dlsym(module, "_ZN6Zanvel11CaptureUtil5AVCHD14CaptureSession6CreateERKSt6vectorINS0_11CaptureUnitINS0_"
                              "14ICaptureDeviceENS0_16ICaptureSettingsEEESaIS7_EE"));
    // The stream wrappers are the module's own business: built in, not offered.
    EXPECT_FALSE(dlsym(module, "_ZTVN6Zanvel11CaptureUtil19CaptureStreamSimpleINS_4Proc12IStreamVideoEEE"));
}
