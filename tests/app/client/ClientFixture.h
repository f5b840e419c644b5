#pragma once
// The client's forms created as the program creates them, on the manual clock, in the folder of
// the client's pictures and sound; freed after each test.

#include <unistd.h>

#include <string>

#include "FormsTestSupport.h"
#include "app/ClientApp.h"
#include "app/ClientConfig.h"
#include "app/KVR418.h"
#include "app/UnitAna.h"
#include "app/Unitgiris.h"
#include "app/Unithaberlesme.h"
#include "app/Unitmesaj.h"
#include "app/Unituyari.h"

class ClientFixture : public FormsTest {
protected:
  void SetUp() override {
    FormsTest::SetUp();
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) FOldDir = cwd;
    ASSERT_EQ(chdir(CLIENT_RES_DIR), 0);
    InitClientUnits();
    ResetMainFormUnitState();
    TFrmGiris::Config() = TClientConfig{};
    CreateClientForms();
  }
  void TearDown() override {
    TCustomForm* forms[] = {frmuyari, FrmMesajlar, VD1KAL, Frmhaberlesme, FrmGiris, FrmAna};
    for (TCustomForm* f : forms) delete f;
    if (!FOldDir.empty()) {
      EXPECT_EQ(chdir(FOldDir.c_str()), 0);
    }
    FormsTest::TearDown();
  }

  // Back to the suite's folder (its data/ fixtures); TearDown goes back there anyway.
  void LeaveResourceDir() {
    if (!FOldDir.empty()) {
      ASSERT_EQ(chdir(FOldDir.c_str()), 0);
    }
  }

private:
  std::string FOldDir;
};
