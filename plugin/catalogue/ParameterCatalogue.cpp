/*
 * Builds the list of parameter rows that the panel is declared from, and checks such a list for
 * name clashes and unknown groups. parameters() takes the fixed table from catalogueRows() and
 * then completes its first row with the preset names, which come from the engine.
 * validateDescriptorIds() compares the rows its caller passes with the reserved names and the
 * groups of PanelTables.h. The two functions do not call each other, so building the list does not
 * check it: a caller that wants both passes the result of the first to the second. No state is
 * kept between calls.
 */
#include "plugin/catalogue/ParameterCatalogue.h"

#include <set>
#include <stdexcept>
#include <string>

#include "engine/creative/BuiltinPresets.h"
#include "plugin/catalogue/BlurQuality.h"
#include "plugin/catalogue/PanelTables.h"
#include "plugin/catalogue/ParameterIds.h"

namespace kinova::creative {

namespace {

// A motion-blur quality's label names its number of samples: "Rapide - 4".
std::string qualityLabel(const char* name, int option)
{
    // The name becomes a std::string first, since two char pointers cannot be joined with +. The
    // count is read from blurTapCounts, so changing a count there changes the label too: option 2
    // with the name "Finale" gives "Finale - 12". The index is not checked by operator[] and must
    // stay within 0 to 2; the table below passes exactly those three, in option order.
    return std::string(name) + " - " + std::to_string(blurTapCounts[option]);
}

// The table keeps one row to a few lines, as the catalogue reads: no formatter reflows it.
// clang-format off
std::vector<Parameter> catalogueRows()
{
    // Rows fill Parameter by position: id, label, group, kind, default, minimum, maximum, hint,
    // options. The three numbers are all doubles, so swapping two of them still compiles. For a
    // choice they are option indexes, and the maximum is the last index: usage has four labels and
    // runs from 0 to 3, with default 1 meaning "Entree". The preset row differs, as its options
    // are added later by parameters(). Adding a label to another choice means raising its maximum
    // as well. The rows of one group need not be adjacent: material is followed by the path and
    // anticipation rows before gelContinuous returns to its group.
    return {
        {ids::preset, "Preset", "", ParameterKind::Choice, 0.0, 0.0, 0.0,
         "Un resultat complet. Conserve votre arrivee, votre timing et les options.",
         {}},
        {ids::usage, "Usage", "", ParameterKind::Choice, 1.0, 0.0, 3.0,
         "La sortie prend son elan selon le preset. Sa duree est independante de l'entree, reglable dans TIMING.",
         {"Deplacement", "Entree", "Sortie", "Entree + sortie"}},
        {ids::arrival, "Duree d'arrivee (s)", "", ParameterKind::Double, 0.65, 0.05, 10.0,
         "Rapide vers la gauche, lent vers la droite. Temps jusqu'a END ; l'amorti est calcule separement.",
         {}},
        {ids::totalDuration, "Duree entree + amorti (s)", "", ParameterKind::Double, 0.0, 0.0, 30.0,
         "0 = automatique. Prolonge les micro-rebonds sans ralentir le trajet. La duree de sortie se regle dans TIMING. En Sortie seule, ce reglage ne change rien. Les temps effectifs sont adaptes aux clips courts.",
         {}},
        {ids::amplitude, "Ampleur (%)", "", ParameterKind::Double, 100.0, 0.0, 400.0,
         "Distance, taille et rotation du depart genere. 100 % = geste du preset. L'arrivee reste identique.",
         {}},
        {ids::rebound, "Rebond (%)", "", ParameterKind::Double, 35.0, 0.0, 200.0,
         "0 = arrivee sans rebond. 100-200 % reduit davantage l'amortissement ; la vitesse reelle alimente la reaction.",
         {}},
        {ids::exitForce, "Force de sortie (%)", "", ParameterKind::Double, 100.0, 0.0, 200.0,
         "Tend le clip avant le lacher, puis libere cette tension pendant le depart. 0 supprime la preparation. La duree se regle dans TIMING.",
         {}},
        {ids::exitSpeed, "Vitesse de l'animation de sortie", "", ParameterKind::Double, 1.0, 0.1, 10.0,
         "Vers la droite : sortie plus rapide. 1 = vitesse normale, 2 = deux fois plus rapide, 0.5 = deux fois plus lente. Agit sur toute la sortie, preparation comprise.",
         {}},
        {ids::endSize, "Taille finale (%)", groupIds::placement, ParameterKind::Double, 100.0, 0.0, 800.0,
         "100 % conserve la taille de votre video. Le preset ne reinitialise pas ce reglage.",
         {}},
        {ids::endAngle, "Rotation finale (deg)", groupIds::placement, ParameterKind::Double, 0.0, -720.0, 720.0,
         "Rotation relative au cadrage video.",
         {}},
        {ids::customStart, "Depart personnalise", groupIds::placement, ParameterKind::Boolean, 0.0, 0.0, 1.0,
         "Choisir vos propres position, taille et angle de depart. Le curseur Ampleur du preset n'intervient plus.",
         {}},
        {ids::startSize, "Taille depart (%)", groupIds::placement, ParameterKind::Double, 90.0, 0.0, 800.0,
         "Taille effective du depart personnalise.",
         {}},
        {ids::startAngle, "Rotation depart (deg)", groupIds::placement, ParameterKind::Double, 0.0, -720.0, 720.0,
         "Rotation effective du depart personnalise.",
         {}},
        {ids::delay, "Commencer a (s)", groupIds::timing, ParameterKind::Double, 0.0, 0.0, 30.0,
         "Debut de l'entree, relatif au clip. Ce n'est pas sa vitesse.",
         {}},
        {ids::exitDuration, "Duree de sortie (s)", groupIds::timing, ParameterKind::Double, 0.0, 0.0, 10.0,
         "0 = automatique selon le preset, avec au moins quatre images si le clip le permet. Une valeur positive fixe la duree totale du depart, preparation comprise. Sans effet en Entree ou Deplacement seuls.",
         {}},
        {ids::margin, "Finir avant la fin (s)", groupIds::timing, ParameterKind::Double, 0.0, 0.0, 30.0,
         "Marge apres la disparition. Sans effet en Entree seule.",
         {}},
        {ids::fit, "Clip court", groupIds::timing, ParameterKind::Choice, 0.0, 0.0, 1.0,
         "Adapter preserve l'arrivee tant que possible, puis recalcule l'amorti. Le resume indique les temps effectifs.",
         {"Adapter au clip", "Conserver les durees"}},
        {ids::movement, "Mouvement continu", groupIds::movement, ParameterKind::Choice, 0.0, 0.0, 4.0,
         "Prolonge l'inertie vivante. Ne redemarre pas un mouvement depuis le repos.",
         {"Immobile", "Flottement", "Respiration", "Derive", "Orbite"}},
        {ids::loopPeriod, "Periode de boucle (s)", groupIds::movement, ParameterKind::Double, 4.0, 0.5, 30.0,
         "Secondes par cycle une fois la boucle etablie ; pas la duree d'entree.",
         {}},
        {ids::loopAmount, "Amplitude de boucle (%)", groupIds::movement, ParameterKind::Double, 25.0, 0.0, 100.0,
         "0 = immobile. Une faible amplitude suffit pour des micro-mouvements.",
         {}},
        {ids::material, "Matiere", groupIds::material, ParameterKind::Choice, 0.0, 0.0, 4.0,
         "Choisissez comment votre clip absorbe le mouvement et retrouve sa forme.",
         {"Classique", "Rigide", "Souple", "Caoutchouc", "Gelee"}},
        {ids::pathEnabled, "Trajectoire courbe", groupIds::path, ParameterKind::Boolean, 0.0, 0.0, 1.0,
         "Dessinez le trajet avec les deux poignees COURBE 1 et COURBE 2 dans le viewer.",
         {}},
        {ids::pathFollow, "Suivre la direction (%)", groupIds::path, ParameterKind::Double, 0.0, 0.0, 100.0,
         "Oriente le clip dans les virages. L'angle final reste celui que vous avez choisi.",
         {}},
        {ids::anticipation, "Anticipation", groupIds::anticipation, ParameterKind::Boolean, 0.0, 0.0, 1.0,
         "Un petit recul avant le depart pour donner plus de force au mouvement.",
         {}},
        {ids::anticipationAmount, "Intensite (%)", groupIds::anticipation, ParameterKind::Double, 30.0, 0.0, 100.0,
         "Dose le recul avant le lancement. 0 le supprime.",
         {}},
        {ids::anticipationDuration, "Duree du recul (s)", groupIds::anticipation, ParameterKind::Double, 0.12, 0.03, 0.5,
         "Le recul est compris dans la duree d'arrivee. Adapte automatiquement aux mouvements tres courts.",
         {}},
        {ids::gelContinuous, "Matiere en continu", groupIds::material, ParameterKind::Boolean, 0.0, 0.0, 1.0,
         "Gelee : conserve la derniere deformation chargee et continue a reagir aux mouvements. Decochez pour retrouver le retour a la forme initiale.",
         {}},
        {ids::gelForce, "Force de la gelee (%)", groupIds::material, ParameterKind::Double, 70.0, 0.0, 100.0,
         "Dose la forme conservee. 0 garde le comportement habituel de la gelee.",
         {}},
        {ids::deformation, "Deformation souple", groupIds::material, ParameterKind::Boolean, 0.0, 0.0, 1.0,
         "Deforme le bloc RGBA entier (image ou texte Fusion rendu), selon le mouvement Movara. Ne suit pas les animations internes des lettres. Sans mouvement Movara, pas de deformation.",
         {}},
        {ids::deformationAmount, "Deformation (%)", groupIds::material, ParameterKind::Double, 25.0, 0.0, 1000.0,
         "0 = rigide. 1000 % = dix fois la deformation maximale precedente. Ecrasement lie au freinage, compensation largeur/hauteur, sans inversion du bloc.",
         {}},
        {ids::deformationSmooth, "Smooth", groupIds::material, ParameterKind::Double, 0.0, 0.0, 100.0,
         "Adoucit l'ecrasement et le retour avec des poses intermediaires. 0 conserve la deformation actuelle ; 100 donne un retour plus progressif. Ne change pas la cadence du projet ni les poses du stop motion.",
         {}},
        {ids::fade, "Fondu d'opacite", groupIds::finish, ParameterKind::Boolean, 1.0, 0.0, 1.0,
         "Fondu a l'entree/sortie. Pas actif en Deplacement ou en progression manuelle.",
         {}},
        {ids::motionBlur, "Flou de mouvement", groupIds::finish, ParameterKind::Boolean, 1.0, 0.0, 1.0,
         "Flou Metal sur le mouvement complet, y compris le rebond et la deformation.",
         {}},
        {ids::shutterAngle, "Angle obturateur (deg)", groupIds::finish, ParameterKind::Double, 180.0, 0.0, 720.0,
         "180 deg = une demi-image d'exposition ; 0 = aucun flou.",
         {}},
        {ids::blurSamples, "Qualite du flou", groupIds::finish, ParameterKind::Choice, 1.0, 0.0, 2.0,
         "Qualite d'echantillonnage, pas quantite de mouvement.",
         {qualityLabel("Rapide", 0), qualityLabel("Equilibree", 1), qualityLabel("Finale", 2)}},
        {ids::edgeMode, "Bords", groupIds::finish, ParameterKind::Choice, 0.0, 0.0, 2.0,
         "Transparent deplace uniquement le bloc ; Etendre prolonge les pixels de bord.",
         {"Transparent", "Etendre", "Miroir"}},
        {ids::workflow, "Pilotage", groupIds::expert, ParameterKind::Choice, 0.0, 0.0, 1.0,
         "Le mode manuel utilise vos keyframes de progression et suspend le timing et la boucle automatiques.",
         {"Automatique", "Progression manuelle"}},
        {ids::progress, "Progression (%)", groupIds::expert, ParameterKind::Double, 0.0, -50.0, 150.0,
         "0 = START ; 100 = END. Ajoutez des keyframes ; les valeurs hors 0-100 autorisent un depassement.",
         {}},
        {ids::shockEnabled, "Activer les shockwaves", groupIds::fxShock, ParameterKind::Boolean, 0.0, 0.0, 1.0,
         "Une grosse onde a l'arrivee, puis de petites repliques et une camera qui tremble jusqu'a s'arreter.",
         {}},
        {ids::shockTarget, "Appliquer sur", groupIds::fxShock, ParameterKind::Choice, 0.0, 0.0, 1.0,
         "Image complete : l'image fournie a cet effet, y compris un plan d'ajustement. Texte/objet : appliquer au Text+ ou logo separe sur transparence. Ne detecte pas un texte incruste dans une video.",
         {"Image complete", "Texte / objet transparent"}},
        {ids::shockDuration, "Duree de l'impact (s)", groupIds::fxShock, ParameterKind::Double, 2.2, 0.08, 10.0,
         "Duree du choc principal et des secousses. L'onde et les vibrations finales disposent de leur propre duree.",
         {}},
        {ids::shockWaveDuration, "Duree de l'onde (s)", groupIds::fxShock, ParameterKind::Double, 0.0, 0.0, 10.0,
         "0 suit la duree de l'impact. Une valeur positive raccourcit ou prolonge les vagues sans changer la camera.",
         {}},
        {ids::shockTail, "Prolonger les vibrations (s)", groupIds::fxShock, ParameterKind::Double, 0.0, 0.0, 5.0,
         "Ajoute des microvibrations apres le choc principal, de moins en moins fortes. 0 conserve la fin habituelle.",
         {}},
        {ids::shockForce, "Force de l'impact (%)", groupIds::fxShock, ParameterKind::Double, 100.0, 0.0, 200.0,
         "Force globale de l'onde, du choc de camera et des tremblements.",
         {}},
        {ids::shockWave, "Puissance de l'onde (%)", groupIds::fxShock, ParameterKind::Double, 100.0, 0.0, 200.0,
         "Dose la deformation qui se propage depuis le point d'impact.",
         {}},
        {ids::shockSpeed, "Vitesse de l'onde", groupIds::fxShock, ParameterKind::Double, 1.0, 0.25, 3.0,
         "Vitesse de propagation de l'onde. La vitesse d'arrivee se regle avec Vitesse de l'animation.",
         {}},
        {ids::shockCamera, "Choc de camera (%)", groupIds::fxShock, ParameterKind::Double, 55.0, 0.0, 200.0,
         "Fort choc au contact puis secousses de moins en moins fortes sur toute la duree de l'impact. 0 conserve uniquement les ondes.",
         {}},
        {ids::shockTremor, "Micro-tremblements (%)", groupIds::fxShock, ParameterKind::Double, 30.0, 0.0, 200.0,
         "Vibrations rapides qui accompagnent le choc de camera.",
         {}},
        {ids::shockX, "Centre de l'onde X (px)", groupIds::fxShock, ParameterKind::Double, 0.0, -32768.0, 32768.0,
         "Decale le point d'impact horizontalement.",
         {}},
        {ids::shockY, "Centre de l'onde Y (px)", groupIds::fxShock, ParameterKind::Double, 0.0, -32768.0, 32768.0,
         "Decale le point d'impact verticalement.",
         {}},
        {ids::stopMotion, "Stop motion", groupIds::fxStop, ParameterKind::Boolean, 0.0, 0.0, 1.0,
         "Maintient des poses a cadence reduite, sans changer la duree du clip. Le flou est suspendu pour garder des poses nettes.",
         {}},
        {ids::stopFps, "Cadence stop motion (i/s)", groupIds::fxStop, ParameterKind::Double, 12.0, 1.0, 60.0,
         "Exemple : 12 images/seconde dans une timeline a 24 ou 25. Aucun effet au-dessus de la cadence du projet.",
         {}},
        {ids::stopScope, "Appliquer le stop motion", groupIds::fxStop, ParameterKind::Choice, 0.0, 0.0, 1.0,
         "Animation seule conserve la video fluide. Image + animation maintient aussi les frames source (si l'hote permet l'acces temporel).",
         {"Animation seulement", "Image + animation"}},
        {ids::radialBlur, "Flou radial", groupIds::fxPhysical, ParameterKind::Boolean, 0.0, 0.0, 1.0,
         "Un flou centre sur l'objet, amplifie par la physique puis dissipe pendant son retour.",
         {}},
        {ids::radialAmount, "Intensite du flou (%)", groupIds::fxPhysical, ParameterKind::Double, 50.0, 0.0, 100.0,
         "Dosage du flou radial. 0 = aucun effet.",
         {}},
        {ids::chromaticAberration, "Aberration chromatique", groupIds::fxPhysical, ParameterKind::Boolean, 0.0, 0.0, 1.0,
         "Les couleurs se separent a l'impact puis se rejoignent progressivement. Compatible avec les logos et textes transparents.",
         {}},
        {ids::chromaticAmount, "Separation des couleurs (%)", groupIds::fxPhysical, ParameterKind::Double, 35.0, 0.0, 100.0,
         "Dosage de la separation RVB. 0 = aucun effet.",
         {}},
        {ids::physicalReaction, "Reagir a", groupIds::fxPhysical, ParameterKind::Choice, 0.0, 0.0, 2.0,
         "Les effets suivent le mouvement Movara, meme sans deformation visible. Aucun effet sur un objet immobile.",
         {"Ecrasement", "Vitesse", "Les deux"}},
        {ids::physicalRecovery, "Retour des FX (s)", groupIds::fxPhysical, ParameterKind::Double, 0.12, 0.02, 0.6,
         "Un retour court pour un impact sec, plus long pour laisser les effets se dissiper doucement.",
         {}},
        {ids::glow, "Glow natif", groupIds::fxGlow, ParameterKind::Boolean, 0.0, 0.0, 1.0,
         "Halo Metal Movara, inspire des controles Aurelite mais independant. Calcul supplementaire uniquement si active.",
         {}},
        {ids::glowChannel, "Canal", groupIds::fxGlow, ParameterKind::Choice, 0.0, 0.0, 4.0,
         "Canal utilise pour selectionner les zones lumineuses.",
         {"Luminance", "Rouge", "Vert", "Bleu", "Alpha"}},
        {ids::glowLow, "Seuil bas", groupIds::fxGlow, ParameterKind::Double, 0.0, 0.0, 10.0,
         "Debut de la transition de selection.",
         {}},
        {ids::glowHigh, "Seuil haut", groupIds::fxGlow, ParameterKind::Double, 0.001, 0.0, 10.0,
         "Fin de la transition. 0.001 reprend la valeur de votre capture.",
         {}},
        {ids::glowOnly, "Glow seul", groupIds::fxGlow, ParameterKind::Boolean, 0.0, 0.0, 1.0,
         "Afficher uniquement le halo.",
         {}},
        {ids::glowExposure, "Exposure", groupIds::fxGlow, ParameterKind::Double, 1.55, 0.0, 10.0,
         "Gain du halo, pas une exposition de toute l'image. 0 retire le halo.",
         {}},
        {ids::glowRadius, "Radius", groupIds::fxGlow, ParameterKind::Double, 0.54, 0.0, 2.0,
         "Rayon relatif au petit cote de l'image. Correspondance visuelle Movara, pas une unite Aurelite identique.",
         {}},
        {ids::glowSoftness, "Softness", groupIds::fxGlow, ParameterKind::Double, 2.2, 1.0, 5.0,
         "Diffusion des couleurs dans le halo.",
         {}},
        {ids::glowSaturation, "Saturation", groupIds::fxGlow, ParameterKind::Double, 1.0, 0.0, 2.0,
         "Saturation du halo uniquement.",
         {}},
        {ids::glowTint, "Activer la teinte", groupIds::fxGlow, ParameterKind::Boolean, 0.0, 0.0, 1.0,
         "Colorer le halo.",
         {}},
        {ids::glowRed, "Rouge", groupIds::fxGlow, ParameterKind::Double, 1.0, 0.0, 2.0,
         "Composante rouge de la teinte.",
         {}},
        {ids::glowGreen, "Vert", groupIds::fxGlow, ParameterKind::Double, 1.0, 0.0, 2.0,
         "Composante verte de la teinte.",
         {}},
        {ids::glowBlue, "Bleu", groupIds::fxGlow, ParameterKind::Double, 1.0, 0.0, 2.0,
         "Composante bleue de la teinte.",
         {}},
        {ids::glowGain, "Gain teinte", groupIds::fxGlow, ParameterKind::Double, 1.0, 0.0, 4.0,
         "Gain de la teinte quand elle est active.",
         {}},
        {ids::glowTintMode, "Mode de teinte", groupIds::fxGlow, ParameterKind::Choice, 0.0, 0.0, 1.0,
         "Multiplier la couleur ou recolorer la luminance.",
         {"Multiplier", "Recolorer"}},
        {ids::glowMode, "Glow Mode", groupIds::fxGlow, ParameterKind::Choice, 0.0, 0.0, 2.0,
         "Assemblage du coeur et du halo diffus.",
         {"Superposition", "Addition", "Maximum"}},
        {ids::glowComposite, "Composite Mode", groupIds::fxGlow, ParameterKind::Choice, 0.0, 0.0, 2.0,
         "Assemblage du halo avec l'image.",
         {"Superposition", "Addition", "Maximum"}},
        {ids::glowOpacity, "Opacite glow", groupIds::fxGlow, ParameterKind::Double, 1.0, 0.0, 1.0,
         "Dosage final. Le calcul reste en float32 natif.",
         {}},
        {ids::glowProcessR, "Traiter R", groupIds::fxGlow, ParameterKind::Boolean, 1.0, 0.0, 1.0,
         "Inclure le canal rouge dans le halo.",
         {}},
        {ids::glowProcessG, "Traiter G", groupIds::fxGlow, ParameterKind::Boolean, 1.0, 0.0, 1.0,
         "Inclure le canal vert dans le halo.",
         {}},
        {ids::glowProcessB, "Traiter B", groupIds::fxGlow, ParameterKind::Boolean, 1.0, 0.0, 1.0,
         "Inclure le canal bleu dans le halo.",
         {}},
        {ids::glowProcessA, "Renforcer Alpha", groupIds::fxGlow, ParameterKind::Boolean, 0.0, 0.0, 1.0,
         "Ajouter la diffusion du masque alpha. La couverture minimale du halo transparent est toujours preservee.",
         {}}
    };
}
// clang-format on

}  // namespace

// The table cannot hold the preset names as literals without repeating what the engine already
// defines, so they are added here in a second step. Each call builds a fresh vector and walks the
// presets again; nothing is cached, so a caller may alter its own copy without affecting another,
// and one that needs the rows repeatedly can keep the result. The rows are not checked for clashes
// on the way out.
std::vector<Parameter> parameters()
{
    // The loop below writes to rows[0], so the preset row must remain the first one in the table.
    // With another row in front, the preset names would end up as options of that row and the
    // preset choice would stay empty. The position is not tested at run time. In the loop,
    // preset(i) is the engine's function, while the row's name is the separate constant
    // ids::preset.
    std::vector<Parameter> rows = catalogueRows();
    // The hidden preset choice lists the built-in presets in index order.
    for (int i = 0; i < kBuiltinPresetCount; ++i) rows[0].options.emplace_back(preset(i).name);
    // The returned rows can outlive this call: id, label, group and hint point to string literals,
    // which last for the whole program, and the option labels are std::string objects owned by
    // each row. Option i of the preset row is built-in preset i, which is not the order of the
    // visible menu, where presetMenuOrder puts preset 17 at position 3.
    return rows;
}

// Reserved names, group parameters and rows share one set of names, because the host sees them all
// as parameters of one descriptor. Names are claimed in that order, and the first clash ends the
// check with an exception, so later problems are not reported in the same run. Only ids and group
// membership are examined, not ranges, defaults or options. An empty list of rows still has the
// reserved names and the groups checked against each other. The rows are only read, and normal
// return means that no clash or unknown group was found.
void validateDescriptorIds(const std::vector<Parameter>& rows)
{
    // Holds the names taken so far, as full host names with any prefix included. Strings are
    // stored rather than char pointers so that the text is compared, not the address. The
    // comparison is exact, so two names that differ only in case count as different.
    std::set<std::string> names;
    // Holds bare group ids, without the prefix, because that is the form a row's group field uses.
    // It is kept apart from the names above: a group id is not itself a host parameter name and
    // may equal the id of a row.
    std::set<std::string> groups;
    // The set is captured by reference so that every claim adds to the same one, and a clash is
    // found whichever of the three loops brought in the earlier name.
    auto claim = [&names](const std::string& name) {
        // insert() reports in second whether the name was new. One call therefore does both the
        // lookup and the registration, and a name already present leaves the set unchanged and
        // leads to the exception, whose message carries the full host name.
        if (!names.insert(name).second) throw std::logic_error("Duplicate OFX parameter: " + name);
    };
    // These names have no row in the catalogue, yet they take up names in the same descriptor.
    // Claiming them first means that a row called "presetMenu", for example, is refused when its
    // turn comes. The page name is among them.
    for (const char* reserved : reservedIds) claim(reserved);
    // This loop has to finish before the rows are looked at, since their group check needs the
    // complete set of ids. The order of the groups in the table does not matter here.
    for (const ParameterGroup& group : parameterGroups) {
        // The prefixed form is claimed because that is the name of the host's group parameter. The
        // prefix also keeps groups and rows apart: "material", "movement" and "anticipation" are
        // each both a group id and a row id, and would clash if the bare id were claimed. With it,
        // the group becomes "uiGroup_material" beside the row "material".
        claim(std::string(kGroupPrefix) + group.id);
        // Reached only if the prefixed name was new, so a group id listed twice in the table has
        // already thrown on the line above.
        groups.insert(group.id);
    }
    // Rows are taken in list order, and for each one the name is tested before the group. A row
    // that fails both tests is thus reported as a duplicate.
    for (const Parameter& row : rows) {
        // Besides a clash with a reserved or group name, this catches a row entered twice, as can
        // happen when a table entry is copied and its id is left as it was.
        claim(row.id);
        // An empty group means that the row sits on the page itself, as the first eight rows of
        // the catalogue do, so it needs no lookup. The first character is read directly, which
        // requires group to be a valid pointer: "" stands for no group, not null. Subgroups are
        // accepted like top-level ones, so "fxGlow" passes without any mention of its parent "fx".
        if (row.group[0] != '\0' && groups.count(row.group) == 0) throw std::logic_error("Unknown OFX group");
    }
}

}  // namespace kinova::creative
