/*
 * Condenses a resolved plan into one line of text: the durations that matter for the usage, then a
 * single status.
 */
#include "engine/creative/Plan.h"

#include <cstdio>

#include "engine/Enumerations.h"

namespace kinova::creative {

std::string Plan::summary() const
{
    if (controls.manual) return "Keyframes : progression manuelle. Boucle et timing automatiques inactifs.";

    // The first flag that holds wins. Scaled movements must come before the settle, because
    // fitToClip can set both flags at once.
    const char* status = "Durees respectees";
    if (exceedsClip)
        status = "Depasse le clip - durees conservees";
    else if (movementsAdapted)
        status = "Clip court : mouvements adaptes";
    else if (settleAdapted)
        status = "Clip court : amorti adapte";
    else if (marginsAdapted)
        status = "Clip court : marges adaptees";
    else if (minimumArrival)
        status = "Minimum : arrivee + une image";

    // snprintf cuts longer text to fit, leaving 319 characters and the terminator.
    char text[320];
    if (controls.usage == kUsageEntranceExit) {
        std::snprintf(text, sizeof text, "Entree %.2f s + amorti %.2f s | Sortie physique %.2f s | %s", arrival, settle,
                      exit, status);
    } else if (controls.usage == kUsageExit) {
        std::snprintf(text, sizeof text, "Sortie physique %.2f s | %s", exit, status);
    } else {
        std::snprintf(text, sizeof text, "Total %.2f s = arrivee %.2f s + amorti %.2f s | %s", arrival + settle,
                      arrival, settle, status);
    }
    return text;
}

}  // namespace kinova::creative
