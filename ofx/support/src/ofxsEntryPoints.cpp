// The C entry points a host looks up in the plug-in binary, built from the plug-in's factories.
// Kept in its own object library so a module links them in even though nothing inside calls them.

#include <vector>

#include "ofxsImageEffect.h"
#include "ofxsSupportPrivate.h"

namespace {

void setHostFromPlugin(OfxHost* host) { OFX::Private::setHost(host); }

struct PluginTable {
    std::vector<OFX::PluginFactory*> factories;
    std::vector<OfxPlugin> plugins;
};

PluginTable buildPluginTable()
{
    PluginTable table;
    try {
        OFX::PluginFactoryArray factories;
        OFX::Plugin::getPluginIDs(factories);
        for (OFX::PluginFactory* factory : factories) {
            if (!factory) continue;
            OfxPlugin plugin;
            plugin.pluginApi = kOfxImageEffectPluginApi;
            plugin.apiVersion = kOfxImageEffectPluginApiVersion;
            plugin.pluginIdentifier = factory->getID().c_str();
            plugin.pluginVersionMajor = factory->getMajorVersion();
            plugin.pluginVersionMinor = factory->getMinorVersion();
            plugin.setHost = &setHostFromPlugin;
            plugin.mainEntry = factory->getMainEntry();
            table.factories.push_back(factory);
            table.plugins.push_back(plugin);
        }
    } catch (...) {
        table.factories.clear();
        table.plugins.clear();
    }
    return table;
}

// Built once, on the first question; a factory list that throws leaves the plug-in empty. A local
// static rather than std::call_once, whose state is per-thread storage in the C++ runtime.
const PluginTable& pluginTable()
{
    static const PluginTable table = buildPluginTable();
    return table;
}

}  // namespace

OfxExport int OfxGetNumberOfPlugins(void) { return static_cast<int>(pluginTable().plugins.size()); }

OfxExport OfxPlugin* OfxGetPlugin(int nth)
{
    const PluginTable& table = pluginTable();
    if (nth < 0 || static_cast<std::size_t>(nth) >= table.plugins.size()) return nullptr;
    return const_cast<OfxPlugin*>(&table.plugins[static_cast<std::size_t>(nth)]);
}

OfxExport OfxStatus OfxSetHost(const OfxHost* host)
{
    OFX::Private::setHost(const_cast<OfxHost*>(host));
    return kOfxStatOK;
}
