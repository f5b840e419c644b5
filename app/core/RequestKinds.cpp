/*
 * Holds one constant table of request kinds and gives three ways into it: the whole span, a direct
 * index by id, and a search by word. The index relies on each row's position equalling its id,
 * which is checked at compile time. All three hand out views or pointers into the table itself,
 * valid for the whole run.
 */
#include "app/core/RequestKinds.h"

#include "platform/rtl/System.h"

namespace {

// Texts are stored in Windows-1254 at compile time.
template <detail::Utf8Literal L> constexpr const char* A() {
  // A variable template has static storage, so the table can keep this bare pointer.
  return detail::LiteralStorage<L>.Text;
}

using F = TReplyForm;
using K = TRequestKindId;

constexpr TRequestKindInfo Kinds[] = {
    {K::Anideger, "anideger", F::RegisterFrame, 0,
     A<" Seri Nolu Cihazın ölçüm değerleri alınıyor. ">(), A<" Nolu Cihaz Verileri">()},
    {K::Tuketim, "tuketim", F::RegisterFrame, 0,
     A<" Seri Nolu Cihazın tüketim değerleri alınıyor. ">(), A<" Nolu Cihaz Tüketim Verileri">()},
    // The constants' heading is the consumption heading, as the operators know it.
    {K::Sabitler, "sabitler", F::RegisterFrame, 0,
     A<" Seri Nolu Cihazın sabit değerleri alınıyor. ">(), A<" Nolu Cihaz Tüketim Verileri">()},
    {K::KondasatorDurum, "kondasatordurum", F::RegisterFrame, 0,
     A<" Seri Nolu Cihazın kondansatör durum ve güç değerleri alınıyor. ">(),
     A<" nolu cihaz kondansatör bilgileri">()},
    {K::HarmonikB, "harmonikb", F::Waveform, 1,
     A<" Seri Nolu Cihazın harmonik değerleri alınıyor. ">(), A<" nolu cihaz harmonik verileri">()},
    {K::HarmonikI, "harmoniki", F::Waveform, 2,
     A<" Seri Nolu Cihazın harmonik değerleri alınıyor. ">(), A<" nolu cihaz harmonik verileri">()},
    {K::HarmonikU, "harmoniku", F::Waveform, 3,
     A<" Seri Nolu Cihazın harmonik değerleri alınıyor. ">(), A<" nolu cihaz harmonik verileri">()},
    // A meter answers with "sayacal" records; an "enerjial" after it is not routed.
    {K::Sayac, "sayac", F::None, 0, "", ""},
};

// Row 4, for example, must hold HarmonikB, whose enum value is 4.
constexpr bool InIdOrder() {
  for (size_t i = 0; i < std::size(Kinds); ++i)
    if (size_t(Kinds[i].Id) != i) return false;
  return true;
}
static_assert(InIdOrder(), "the request kinds stand in TRequestKindId order");

} // namespace

std::span<const TRequestKindInfo> RequestKindTable() { return Kinds; }

// No range check: Id must be a declared enumerator.
const TRequestKindInfo& RequestKindInfo(TRequestKindId Id) { return Kinds[size_t(Id)]; }

// Compares whole words, so "harmonik" matches none of the three harmonic rows; callers must test
// for null.
const TRequestKindInfo* FindRequestKind(std::string_view Word) {
  for (const TRequestKindInfo& Kind : Kinds)
    if (Word == Kind.Word) return &Kind;
  return nullptr;
}
