/*
 * Makes sixteen palettes out of two colour tables, one for each brightness. A public builder only
 * picks a column; light() or dark() pairs it with the matching table, halos and base set, and
 * build() reads that column down the rows into a patch. The active glow is then derived from the
 * patched colours, and copyWith() lays the patch over the base. Tokens outside the patch, such as
 * voltageText, the honor group and glowDanger, therefore look the same in each variant of one
 * brightness.
 */
#include "core/theme/zuva_theme_variants.h"

namespace vornex {
namespace {

using P = ZuvaTokenPatch;

// No table colour is transparent black, so 0 marks a token the builder leaves
// at its base set's value.
constexpr quint32 dash = 0;

// One token and its colour in each builder, in the column order below.
struct Row {
    // Names the patch field to fill, so the order of the rows does not matter. Only tokens with a
    // patch field can have a row.
    std::optional<Argb> P::*token;
    // Raw numbers rather than Argb, so that an entry can be compared with dash. A row written with
    // fewer than eight colours still compiles: the rest become 0 and count as dash, which silently
    // keeps the base colour.
    std::array<quint32, 8> colours;
};

// The halo of `glowActive`; its ring is the builder's voltage.
struct Halo {
    double blur;
    double spread;
};

// The values 0 to 7 index both the colours of a row and the halo arrays, so the order here must
// match the table columns. Another theme needs an enumerator, a colour in each row of both tables,
// an entry in both halo arrays, and the two array sizes of 8 raised.
enum Column { aubergine, blush, coral, peri, red, aurora, code, ostrel };

// clang-format off
constexpr Row lightRows[] = {
    // token                aubergine   blush       coral       peri        red         aurora      code        ostrel
    {&P::paper,             {0xFFF3EFF7, 0xFFF6EEE7, 0xFFF7F4F0, 0xFFEEF0FA, 0xFFF5F2F1, 0xFFF5F8F8, 0xFFFBFAF8, 0xFFF4F4F7}},
    {&P::paper2,            {0xFFEAE3F1, 0xFFEFE4DA, 0xFFEFEAE3, 0xFFE2E5F4, 0xFFECE9E8, 0xFFEAF0EF, 0xFFF2F1EC, 0xFFEAEAEE}},
    {&P::panel,             {0xFFFBF9FD, 0xFFFDF8F3, 0xFFFDFBF8, 0xFFF8F9FE, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
    {&P::panel2,            {0xFFF3EEF8, 0xFFF6ECE3, 0xFFF5F0EA, 0xFFEDEFF9, 0xFFF6F3F2, 0xFFF2F6F5, 0xFFF7F5F1, 0xFFF0F0F3}},
    {&P::line,              {0x1C2E1E3A, 0x1F4A2E2E, 0x1C2A2422, 0x1A1B1E2E, 0x1C281C1A, 0x1A0E1A18, 0x1A1A1612, 0x1A050507}},
    {&P::lineStrong,        {0x302E1E3A, 0x334A2E2E, 0x302A2422, 0x2E1B1E2E, 0x30281C1A, 0x2E0E1A18, 0x2E1A1612, 0x2E050507}},
    {&P::ink,               {0xFF281E30, 0xFF3A2E2E, 0xFF2A2422, 0xFF1B1E2E, 0xFF241A18, 0xFF0E1A18, 0xFF1A1815, 0xFF050507}},
    {&P::inkMute,           {0xFF6A5E76, 0xFF7A6460, 0xFF6E645E, 0xFF585E78, 0xFF6A5E5A, 0xFF5A6B68, 0xFF6B6862, 0xFF56565C}},
    {&P::inkSoft,           {0xFF9A8FA6, 0xFFA89490, 0xFF9C918A, 0xFF8A90A8, 0xFF9C8F8A, 0xFF8C9B98, 0xFF9A968F, 0xFF8A8A90}},
    {&P::numeric,           {0xFF443A50, 0xFF574445, 0xFF463E3A, 0xFF2E3450, 0xFF40302C, 0xFF26302E, 0xFF33302B, 0xFF1C1C22}},
    {&P::voltage,           {0xFF8A5CB8, 0xFFC9788C, 0xFFE5694C, 0xFF5B5FC7, 0xFFFF3B30, 0xFF0FA883, 0xFFCF5A30, 0xFF0E9FB8}},
    {&P::voltageDeep,       {0xFF6E3FA0, 0xFFB0596E, 0xFFC9543A, 0xFF4549A8, 0xFFD70015, 0xFF0B8A6C, 0xFFB5481F, 0xFF0A7E94}},
    {&P::voltageDim,        {0x1F8A5CB8, 0x21C9788C, 0x1FE5694C, 0x1F5B5FC7, 0x1FFF3B30, 0x1F0FA883, 0x1FCF5A30, 0x1F0E9FB8}},
    {&P::voltageGlow,       {0x4D8A5CB8, 0x4DC9788C, 0x4DE5694C, 0x525B5FC7, 0x4DFF3B30, 0x4D0FA883, 0x4DCF5A30, 0x4D0E9FB8}},
    {&P::voltageInk,        {0xFFFBF5FF, 0xFF4A1A26, 0xFF4A1A0E, 0xFFF0F1FF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
    {&P::bubbleOutBg,       {0x1F8A5CB8, 0x1FC9788C, 0x1FE5694C, 0x1F5B5FC7, 0x1AFF3B30, 0x1F0FA883, 0x1FCF5A30, 0x1F0E9FB8}},
    {&P::bubbleOutBorder,   {0xFF6E3FA0, 0xFFB0596E, 0xFFC9543A, 0xFF4549A8, 0xFFD70015, 0xFF0B8A6C, 0xFFB5481F, 0xFF0A7E94}},
    {&P::bubbleOutFg,       {0xFF432070, 0xFF6E2C3C, 0xFF7A2A18, 0xFF2A2D6E, 0xFF7A0A08, 0xFF033026, 0xFF5A2310, 0xFF04313A}},
    {&P::bubbleInBg,        {0xFFEAE3F1, 0xFFEFE4DA, 0xFFEFEAE3, 0xFFE2E5F4, 0xFFECE9E8, 0xFFEAF0EF, 0xFFF2F1EC, 0xFFEAEAEE}},
    {&P::bubbleInFg,        {0xFF281E30, 0xFF3A2E2E, 0xFF2A2422, 0xFF1B1E2E, 0xFF241A18, 0xFF0E1A18, 0xFF1A1815, 0xFF050507}},
    {&P::mint,              {0xFF3E8F9A, 0xFF6E9A86, 0xFF3E8F9A, 0xFF3E8F9A, 0xFF2E8C7E, 0xFF7A5AF0, 0xFF2E8C7E, 0xFF0F9A8E}},
    {&P::mintDim,           {0x263E8F9A, 0x296E9A86, 0x263E8F9A, 0x263E8F9A, 0x242E8C7E, 0x247A5AF0, 0x242E8C7E, 0x240F9A8E}},
    {&P::mintDeep,          {0xFF246470, 0xFF3F6B57, 0xFF246470, 0xFF246470, 0xFF1C6256, 0xFF5B3FC9, 0xFF1C6256, 0xFF0A6B62}},
    {&P::mintEdge,          {0xFF2E7A86, 0xFF4E8169, 0xFF2E7A86, 0xFF2E7A86, 0xFF237468, 0xFF6A4FD9, 0xFF237468, 0xFF0E8478}},
    {&P::magma,             {dash      , dash      , dash      , dash      , dash      , 0xFFE5544A, 0xFFD93A3F, 0xFFE5484D}},
    {&P::magmaBright,       {dash      , dash      , dash      , dash      , dash      , 0xFFF26A60, 0xFFE5484D, 0xFFF2555A}},
    {&P::magmaDim,          {dash      , dash      , dash      , dash      , dash      , 0x1FE5544A, 0x1FD93A3F, 0x1FE5484D}},
    {&P::magmaInk,          {dash      , dash      , dash      , dash      , dash      , 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
    {&P::gridStroke,        {0x0A2E1E3A, 0x0A4A2E2E, 0x0A2A2422, 0x0A1B1E2E, 0x0A281C1A, 0x0A0E1A18, 0x0A1A1612, 0x0A050507}},
};
// build() accepts only arrays of exactly eight halos, so a missing or extra entry does not
// compile.
constexpr Halo lightHalo[] = {
    {22, -8},   {22, -8},   {22, -8},   {22, -8},   {22, -8},   {22, -8},   {22, -8},   {22, -8},
};

// Several rows repeat another row's colour and have to be edited together. The low 24 bits of
// voltageDim, voltageGlow and bubbleOutBg are those of voltage in each column, and bubbleInFg
// equals ink; the light table keeps the same relations. The mintDeep row is dash throughout, so
// dark variants keep the base value 0xFF7FE3C8.
constexpr Row darkRows[] = {
    // token                aubergine   blush       coral       peri        red         aurora      code        ostrel
    {&P::paper,             {0xFF1A141F, 0xFF161012, 0xFF17120F, 0xFF0F1019, 0xFF0E0C0C, 0xFF0A0E12, 0xFF0D0D0F, 0xFF050507}},
    {&P::paper2,            {0xFF221A28, 0xFF1D1518, 0xFF1E1813, 0xFF151721, 0xFF141111, 0xFF0F141A, 0xFF141416, 0xFF0D0D0F}},
    {&P::panel,             {0xFF271E2E, 0xFF221A1D, 0xFF221B16, 0xFF191C28, 0xFF1A1615, 0xFF141B22, 0xFF1A1A1D, 0xFF131315}},
    {&P::panel2,            {0xFF2F2537, 0xFF2A2024, 0xFF2A211B, 0xFF1F2331, 0xFF221C1B, 0xFF1B232C, 0xFF212125, 0xFF1C1C1F}},
    {&P::line,              {0x1AE6D6F0, 0x17F5E1E4, 0x17FFEBDC, 0x17DCE0F5, 0x17FFE6E4, 0x1AAFE6E0, 0x17FFFFFF, 0x14FFFFFF}},
    {&P::lineStrong,        {0x2EE6D6F0, 0x2BF5E1E4, 0x2BFFEBDC, 0x2BDCE0F5, 0x2BFFE6E4, 0x2EAFE6E0, 0x2BFFFFFF, 0x24FFFFFF}},
    {&P::ink,               {0xFFECE4F0, 0xFFF0E4E5, 0xFFF0E7DF, 0xFFE4E6F2, 0xFFF1E9E8, 0xFFEAF2F0, 0xFFF4F3F1, 0xFFF4F4F7}},
    {&P::inkMute,           {0xFFA99BB3, 0xFFB29CA0, 0xFFB0A294, 0xFF969BB5, 0xFFAC9E9B, 0xFF9DB0AE, 0xFFA8A6A2, 0xFFA6A6AC}},
    {&P::inkSoft,           {0xFF756A7E, 0xFF7C6A6E, 0xFF7C7062, 0xFF686D86, 0xFF786C6A, 0xFF67787A, 0xFF6E6C68, 0xFF6E6E74}},
    {&P::numeric,           {0xFFD3C4DD, 0xFFDCC6CA, 0xFFDCCBBC, 0xFFC4C8E0, 0xFFDCC9C7, 0xFFCFE3DF, 0xFFE2DFDB, 0xFFD6D6DC}},
    {&P::voltage,           {0xFFC9A6E0, 0xFFE08DA0, 0xFFF07B5F, 0xFF8A8EE6, 0xFFFF5247, 0xFF35E0B5, 0xFFE2734C, 0xFF7FF1FF}},
    {&P::voltageDeep,       {0xFFBE96D9, 0xFFD2788D, 0xFFE5694C, 0xFF7B7FDC, 0xFFFF5247, 0xFF19C79C, 0xFFC85B38, 0xFF5BD9EC}},
    {&P::voltageDim,        {0x26C9A6E0, 0x26E08DA0, 0x26F07B5F, 0x268A8EE6, 0x26FF5247, 0x2635E0B5, 0x26E2734C, 0x267FF1FF}},
    {&P::voltageGlow,       {0x66C9A6E0, 0x66E08DA0, 0x66F07B5F, 0x668A8EE6, 0x6BFF5247, 0x6635E0B5, 0x66E2734C, 0x667FF1FF}},
    {&P::voltageInk,        {0xFF2A1633, 0xFF3A101C, 0xFF3A1206, 0xFF16183A, 0xFF3A0805, 0xFF022019, 0xFFFFFFFF, 0xFF04222A}},
    {&P::bubbleOutBg,       {0x1AC9A6E0, 0x1AE08DA0, 0x1AF07B5F, 0x1A8A8EE6, 0x1AFF5247, 0x1A35E0B5, 0x1AE2734C, 0x1A7FF1FF}},
    {&P::bubbleOutBorder,   {0xFFB58FD0, 0xFFD2788D, 0xFFE5694C, 0xFF7B7FDC, 0xFFFF5247, 0xFF19C79C, 0xFFC85B38, 0xFF5BD9EC}},
    {&P::bubbleOutFg,       {0xFFECDDF5, 0xFFFAD8E0, 0xFFFFD9CC, 0xFFDDDEF8, 0xFFFFD6D2, 0xFFCFFBEF, 0xFFFFE3D6, 0xFFD6FBFF}},
    {&P::bubbleInBg,        {0xFF2F2537, 0xFF2A2024, 0xFF2A211B, 0xFF1F2331, 0xFF221C1B, 0xFF1B232C, 0xFF212125, 0xFF131315}},
    {&P::bubbleInFg,        {0xFFECE4F0, 0xFFF0E4E5, 0xFFF0E7DF, 0xFFE4E6F2, 0xFFF1E9E8, 0xFFEAF2F0, 0xFFF4F3F1, 0xFFF4F4F7}},
    {&P::mint,              {0xFFA6C8E0, 0xFF8FBFB0, 0xFF7FC9C0, 0xFF7FB6C9, 0xFF6FC2B5, 0xFFA98BFF, 0xFF7FB7A8, 0xFF6FE7FF}},
    {&P::mintDim,           {0x29A6C8E0, 0x268FBFB0, 0x267FC9C0, 0x267FB6C9, 0x266FC2B5, 0x26A98BFF, 0x267FB7A8, 0x266FE7FF}},
    {&P::mintDeep,          {dash      , dash      , dash      , dash      , dash      , dash      , dash      , dash      }},
    {&P::mintEdge,          {0xFF9FC2DD, 0xFF82C2B0, 0xFF6FD0C2, 0xFF72BAD0, 0xFF62C6B6, 0xFF9B7BF5, 0xFF6FA899, 0xFF5BD9EC}},
    {&P::magma,             {dash      , dash      , dash      , dash      , dash      , 0xFFFF6B5E, 0xFFE5484D, 0xFFFF6A4A}},
    {&P::magmaBright,       {dash      , dash      , dash      , dash      , dash      , 0xFFFF8578, 0xFFF2555A, 0xFFFF8466}},
    {&P::magmaDim,          {dash      , dash      , dash      , dash      , dash      , 0x26FF6B5E, 0x26E5484D, 0x26FF6A4A}},
    {&P::magmaInk,          {dash      , dash      , dash      , dash      , dash      , 0xFF2A0905, 0xFFFFFFFF, 0xFF2A0E06}},
    {&P::gridStroke,        {0x0ADCC8F0, 0x09F5DCE1, 0x09FFE1CD, 0x09D2D7F5, 0x09FFE1DE, 0x0A8FE6D8, 0x0AFFFFFF, 0x0AFFFFFF}},
};
// The spread is the same for each column; only aurora and ostrel have the wider blur of 28.
constexpr Halo darkHalo[] = {
    {26, -5},   {26, -5},   {26, -5},   {26, -5},   {26, -5},   {28, -5},   {26, -5},   {28, -5},
};
// clang-format on

template <std::size_t N>
ZuvaTokens build(const ZuvaTokens& base, const Row (&rows)[N], const Halo (&halos)[8],
                 Column column) {
    ZuvaTokenPatch patch;
    // A dash leaves the patch field empty, and copyWith() then takes the base colour. In the
    // aubergine column of the light table magma is dash, so the result keeps 0xFFFF4B2B from the
    // light base.
    for (const Row& row : rows)
        if (row.colours[column] != dash) patch.*row.token = Argb(row.colours[column]);
    const Halo halo = halos[column];
    // Must come after the loop, as it reads two colours the loop has set. Both optionals are
    // dereferenced unchecked, so voltage and voltageGlow must never be dash in a column. Without
    // this step the variant would keep the glow of the base set's own voltage. For light aubergine
    // the ring is 0xFF8A5CB8 with blur 0 and spread 1, the halo 0x4D8A5CB8 with blur 22 and spread
    // -8.
    patch.glowActive =
        ZuvaTokens::glowOf(*patch.voltage, *patch.voltageGlow, halo.blur, halo.spread);
    return base.copyWith(patch);
}

// The base set is constant-initialised, so it is ready even when a builder runs during static
// initialisation.
ZuvaTokens light(Column column) {
    return build(ZuvaTokens::light, lightRows, lightHalo, column);
}

// Starts from ZuvaTokens::dark; the oled set is not the base of any variant here.
ZuvaTokens dark(Column column) {
    return build(ZuvaTokens::dark, darkRows, darkHalo, column);
}

}  // namespace

// The call finds the file's own helper because ZuvaThemeVariants has no member named light; a
// member of that name would hide it. The same holds for dark.
ZuvaTokens ZuvaThemeVariants::aubergineLight() {
    return light(aubergine);
}
// The one dark column whose bubbleOutBorder, 0xFFB58FD0, is not its voltageDeep, 0xFFBE96D9.
ZuvaTokens ZuvaThemeVariants::aubergineDark() {
    return dark(aubergine);
}
ZuvaTokens ZuvaThemeVariants::blushLight() {
    return light(blush);
}
ZuvaTokens ZuvaThemeVariants::blushDark() {
    return dark(blush);
}
ZuvaTokens ZuvaThemeVariants::coralLight() {
    return light(coral);
}
ZuvaTokens ZuvaThemeVariants::coralDark() {
    return dark(coral);
}
ZuvaTokens ZuvaThemeVariants::periLight() {
    return light(peri);
}
ZuvaTokens ZuvaThemeVariants::periDark() {
    return dark(peri);
}
ZuvaTokens ZuvaThemeVariants::redLight() {
    return light(red);
}
// Here voltage, voltageDeep and bubbleOutBorder are one colour, 0xFFFF5247, so they cannot be told
// apart on screen.
ZuvaTokens ZuvaThemeVariants::redDark() {
    return dark(red);
}
// From this column on the magma tokens are replaced too. glowDanger has no patch field, so its
// ring stays at the base's 0xFFFF4B2B while magma becomes 0xFFE5544A.
ZuvaTokens ZuvaThemeVariants::auroraLight() {
    return light(aurora);
}
ZuvaTokens ZuvaThemeVariants::auroraDark() {
    return dark(aurora);
}
ZuvaTokens ZuvaThemeVariants::codeLight() {
    return light(code);
}
// The only dark column with white voltageInk; the other seven put a dark ink on voltage.
ZuvaTokens ZuvaThemeVariants::codeDark() {
    return dark(code);
}
ZuvaTokens ZuvaThemeVariants::ostrelLight() {
    return light(ostrel);
}
// Its bubbleInBg repeats panel, 0xFF131315, where the other dark columns repeat panel2.
ZuvaTokens ZuvaThemeVariants::ostrelDark() {
    return dark(ostrel);
}

}  // namespace vornex
