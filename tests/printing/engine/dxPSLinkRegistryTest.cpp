#include "printing/engine/dxPSLinkRegistry.h"

#include <gtest/gtest.h>

#include "platform/rtl/ScopeExit.h"

namespace {

// A component family: a base, a grid-like class below it and a descendant of that.
class TRegBase : public TComponent {
  DECLARE_CLASS(TRegBase, TComponent)
public:
  using TComponent::TComponent;
};
class TRegGrid : public TRegBase {
  DECLARE_CLASS(TRegGrid, TRegBase)
public:
  using TRegBase::TRegBase;
};
class TRegGridChild : public TRegGrid {
  DECLARE_CLASS(TRegGridChild, TRegGrid)
public:
  using TRegGrid::TRegGrid;
};

class TRegLinkA : public TBasedxReportLink {
  DECLARE_CLASS(TRegLinkA, TBasedxReportLink)
public:
  using TBasedxReportLink::TBasedxReportLink;
};
class TRegLinkB : public TBasedxReportLink {
  DECLARE_CLASS(TRegLinkB, TBasedxReportLink)
public:
  using TBasedxReportLink::TBasedxReportLink;
};
class TRegLinkC : public TBasedxReportLink {
  DECLARE_CLASS(TRegLinkC, TBasedxReportLink)
public:
  using TBasedxReportLink::TBasedxReportLink;
};

// Registered only by the streaming test, so that its class is not yet known by name there.
class TRegLinkD : public TBasedxReportLink {
  DECLARE_CLASS(TRegLinkD, TBasedxReportLink)
public:
  using TBasedxReportLink::TBasedxReportLink;
};

class TRegDesigner : public TComponent {
  DECLARE_CLASS(TRegDesigner, TComponent)
public:
  using TComponent::TComponent;
};

} // namespace

IMPLEMENT_CLASS(TRegBase, TComponent)
IMPLEMENT_CLASS(TRegGrid, TRegBase)
IMPLEMENT_CLASS(TRegGridChild, TRegGrid)
IMPLEMENT_CLASS_FACTORY(TRegLinkA, TBasedxReportLink)
IMPLEMENT_CLASS_FACTORY(TRegLinkB, TBasedxReportLink)
IMPLEMENT_CLASS_FACTORY(TRegLinkC, TBasedxReportLink)
IMPLEMENT_CLASS_FACTORY(TRegLinkD, TBasedxReportLink)
IMPLEMENT_CLASS_FACTORY(TRegDesigner, TComponent)

namespace {

const auto LinkA = TdxReportLinkClass::Of<TRegLinkA>();
const auto LinkB = TdxReportLinkClass::Of<TRegLinkB>();
const auto LinkC = TdxReportLinkClass::Of<TRegLinkC>();
const auto Designer = TdxReportLinkDesignerClass::Of<TRegDesigner>();

// The tests start and end with an empty registry (the table fixture registers itself).
struct RegistryScope {
  RegistryScope() { dxPSUnregisterAllReportLinks(); }
  ~RegistryScope() { dxPSUnregisterAllReportLinks(); }
};

TEST(dxPSLinkRegistryTest, ExactClassWinsAndDescendantsGetTheLastAncestorListed) {
  RegistryScope scope;
  // Registered base first, then the grid, then a second base link: the list reads
  // C(base), B(grid), A(base) from the front.
  dxPSRegisterReportLink(LinkA, TRegBase::StaticClass(), nullptr);
  dxPSRegisterReportLink(LinkB, TRegGrid::StaticClass(), Designer);
  dxPSRegisterReportLink(LinkC, TRegBase::StaticClass(), nullptr);
  struct Case {
    TClass Component;
    TdxReportLinkClass Expected;
  } cases[] = {
      {TRegGrid::StaticClass(), LinkB},      // exact, though an ancestor entry comes first
      {TRegBase::StaticClass(), LinkC},      // exact, newest first
      {TRegGridChild::StaticClass(), LinkA}, // ancestors B and A: A is listed last
      {TComponent::StaticClass(), nullptr},  // nothing fits
      {nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Component ? c.Component->Name : "nil");
    EXPECT_EQ(dxPSFindLinkClassForComponent(c.Component), c.Expected);
    EXPECT_EQ(dxPSIsComponentSupported(c.Component), bool(c.Expected));
  }
  EXPECT_TRUE(dxPSIsSupportedByLinkClass(LinkB, TRegGrid::StaticClass()));
  EXPECT_FALSE(dxPSIsSupportedByLinkClass(LinkA, TRegGrid::StaticClass()));
  EXPECT_FALSE(dxPSIsSupportedByLinkClass(LinkA, TComponent::StaticClass()));
  EXPECT_EQ(dxPSGetDesignerClassForComponent(TRegGrid::StaticClass()), Designer);
  EXPECT_FALSE(dxPSGetDesignerClassForComponent(TRegGridChild::StaticClass()));
  EXPECT_FALSE(dxPSGetDesignerClassForLink(nullptr));
}

TEST(dxPSLinkRegistryTest, SameTripleOnceAndUnregisterRemovesOnlyThatTriple) {
  RegistryScope scope;
  dxPSRegisterReportLink(nullptr, TRegGrid::StaticClass(), nullptr); // ignored
  EXPECT_FALSE(dxPSIsComponentSupported(TRegGrid::StaticClass()));
  dxPSRegisterReportLink(LinkA, TRegGrid::StaticClass(), nullptr);
  dxPSRegisterReportLink(LinkB, TRegGrid::StaticClass(), nullptr);
  dxPSRegisterReportLink(LinkA, TRegGrid::StaticClass(), nullptr); // kept once, not moved
  EXPECT_EQ(dxPSFindLinkClassForComponent(TRegGrid::StaticClass()), LinkB);
  dxPSUnregisterReportLink(LinkB, TRegGrid::StaticClass(), Designer); // another triple
  EXPECT_EQ(dxPSFindLinkClassForComponent(TRegGrid::StaticClass()), LinkB);
  dxPSUnregisterReportLink(LinkB, TRegGrid::StaticClass(), nullptr);
  EXPECT_EQ(dxPSFindLinkClassForComponent(TRegGrid::StaticClass()), LinkA);
  dxPSUnregisterReportLink(LinkA, TRegGrid::StaticClass(), nullptr);
  EXPECT_FALSE(dxPSIsComponentSupported(TRegGrid::StaticClass()));
}

TEST(dxPSLinkRegistryTest, LinkWithoutComponentClassHasItsDesignerAndIsStreamable) {
  RegistryScope scope;
  const auto LinkD = TdxReportLinkClass::Of<TRegLinkD>();
  TScopeExit unregister([] { UnRegisterClass(TRegLinkD::StaticClass()); });
  EXPECT_FALSE(GetClass("TRegLinkD"));
  dxPSRegisterReportLink(LinkD, nullptr, Designer);
  dxPSRegisterReportLink(LinkD, nullptr, Designer); // no component class: not checked twice
  EXPECT_EQ(GetClass("TRegLinkD"), TRegLinkD::StaticClass());
  EXPECT_EQ(dxPSGetDesignerClassForLink(LinkD), Designer);
  // A link registered without a component class supports no component.
  EXPECT_FALSE(dxPSIsComponentSupported(TComponent::StaticClass()));
  // A later registration without a designer (as the engine's start-up makes) keeps the
  // designer found; one with another designer replaces it.
  dxPSRegisterReportLink(LinkD, nullptr, nullptr);
  EXPECT_EQ(dxPSGetDesignerClassForLink(LinkD), Designer);
  dxPSUnregisterReportLink(LinkD, nullptr, Designer);
  dxPSUnregisterReportLink(LinkD, nullptr, Designer);
  EXPECT_FALSE(dxPSGetDesignerClassForLink(LinkD));
}

} // namespace

namespace {

TEST(dxPSLinkRegistryTest, LinkAcceptsOnlyAComponentItsClassIsRegisteredFor) {
  RegistryScope scope;
  dxPSRegisterReportLink(LinkB, TRegGrid::StaticClass(), nullptr);
  dxPSRegisterReportLink(LinkA, TRegBase::StaticClass(), nullptr);
  TRegGrid grid(nullptr);
  TRegBase base(nullptr);
  TRegLinkA link(nullptr);
  try {
    link.SetComponent(&grid); // the grid is LinkB's
    FAIL() << "a component of another link class was accepted";
  } catch (const EdxReportLink& e) {
    EXPECT_EQ(e.Message(), "Component \"TRegGrid\" not supported by TdxComponentPrinter");
  }
  EXPECT_EQ(link.Component(), nullptr);
  link.SetComponent(&base);
  EXPECT_EQ(link.Component(), &base);
  // In a designer the refused component is ignored and the link keeps its own.
  link.SetDesigning(true);
  EXPECT_NO_THROW(link.SetComponent(&grid));
  EXPECT_EQ(link.Component(), &base);
}

} // namespace
