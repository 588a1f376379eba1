// The library's one exported symbol: hosts ask it for each plugin by index until it
// answers null.
#include "KeyraVampPlugin.h"

#include <vamp-sdk/PluginAdapter.h>

namespace
{
Vamp::PluginAdapter<KeyraVampPlugin> keyraAdapter;
}

extern "C" __attribute__((visibility("default"))) const VampPluginDescriptor*
vampGetPluginDescriptor(unsigned int iVampApiVersion, unsigned int iIndex)
{
    if (iVampApiVersion < 1 || iIndex != 0)
        return nullptr;
    return keyraAdapter.getDescriptor();
}
