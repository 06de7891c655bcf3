#pragma once
// The standard properties the host declares on each kind of object, with type, dimension and
// default. A descriptor accepts exactly these; anything else is refused as unknown.

#include <string>

namespace kinova::host {

class PropertySet;
struct HostOptions;

void declareHostDescription(PropertySet& set, const HostOptions& options);
// Without GPU render properties for a host that has no GPU rendering (HostOptions::gpuRenderProperties).
void declareEffectDescriptor(PropertySet& set, const std::string& filePath, bool gpuRenderProperties = true);
// Adds what an effect instance carries beyond its context descriptor's properties.
void declareEffectInstance(PropertySet& set, const std::string& context);
void declareClipDescriptor(PropertySet& set, const std::string& name);
// Adds what a clip instance carries beyond its descriptor's properties.
void declareClipInstance(PropertySet& set);
void declareParamSet(PropertySet& set);
// False for a parameter type the host does not know.
bool declareParamDescriptor(PropertySet& set, const std::string& type, const std::string& name);
// Adds what a parameter instance carries beyond its descriptor's properties.
void declareParamInstance(PropertySet& set);
void declareImage(PropertySet& set);
void declareInteractDescriptor(PropertySet& set);
void declareInteractInstance(PropertySet& set);

}  // namespace kinova::host
