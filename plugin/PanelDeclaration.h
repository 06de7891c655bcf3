#pragma once
// Declaring panel parameters at describe-in-context: the per-row rule for catalogue rows and the
// visible companions of the hidden preset and arrival rows.

#include <map>
#include <string>

#include "ofxsImageEffect.h"
#include "plugin/catalogue/Parameter.h"

namespace kinova::creative {

// The group descriptors declared so far, by group id.
using GroupMap = std::map<std::string, OFX::GroupParamDescriptor*>;

// Declares one catalogue row (preceded by its companion for preset and arrival), adds it to the
// page and, for a grouped row, parents it to the row's group (std::out_of_range when undeclared).
void declareCatalogueRow(OFX::ImageEffectDescriptor& desc, OFX::PageParamDescriptor& page, const GroupMap& groups,
                         const Parameter& row);

// Label, short label and long label alike.
template <class Descriptor>
void setAllLabels(Descriptor& d, const char* label)
{
    d.setLabels(label, label, label);
}

}  // namespace kinova::creative
