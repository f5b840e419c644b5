#include "platform/media/MPlayer.h"

#include <map>
#include <mutex>

#include "platform/media/SoundDevice.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Threads.h"

BEGIN_PUBLISHED(TMediaPlayer, TComponent)
  PUBLISH_PROPERTY_DEFAULT(AutoEnable, true)
  PUBLISH_PROPERTY_DEFAULT(AutoOpen, false)
  PUBLISH_PROPERTY_DEFAULT(AutoRewind, true)
  PUBLISH_PROPERTY_DEFAULT(DeviceType, dtAutoSelect)
  PUBLISH_PROPERTY(FileName)
  PUBLISH_PROPERTY_DEFAULT(Visible, true)
  PUBLISH_PROPERTY(OnNotify)
END_PUBLISHED(TMediaPlayer, TComponent)

namespace {

// Players alive, by address, with the serial of the instance at that address. A message queued
// by a player that has been destroyed since (or whose address was reused) finds no match and is
// dropped. Touched only on the GUI thread.
std::map<const TMediaPlayer*, uint64_t>& LivePlayers() {
  // Never freed: players owned by static objects may go after any local static.
  static auto* m = new std::map<const TMediaPlayer*, uint64_t>;
  return *m;
}
uint64_t NextInstance = 1;

bool IsLive(const TMediaPlayer* P, uint64_t Instance) {
  auto it = LivePlayers().find(P);
  return it != LivePlayers().end() && it->second == Instance;
}

} // namespace

TMediaPlayer::TMediaPlayer(TComponent* AOwner) : TComponent(AOwner), FInstance(NextInstance++) {
  LivePlayers()[this] = FInstance;
}

TMediaPlayer::~TMediaPlayer() {
  LivePlayers().erase(this);
  if (FDevice) FDevice->Close();
}

void TMediaPlayer::SetNotify(bool Value) {
  FNotify = Value;
  FUseNotify = true;
}

// The notification request of the command being run: the written Notify, else yes.
bool TMediaPlayer::TakeNotifyRequest() {
  bool request = FUseNotify ? FNotify : true;
  FUseNotify = false;
  FNotify = false;
  return request;
}

// A command arrived while a play was waiting to report its end: that report becomes
// "superseded" when the new command asks for its own, "aborted" otherwise.
void TMediaPlayer::SupersedePending(bool NewRequest) {
  if (!FPlayNotifyPending) return;
  FPlayNotifyPending = false;
  PostNotify(NewRequest ? nvSuperseded : nvAborted);
}

// Notifications of a command are handed over when the command is done, so that a handler that
// runs at once (the GUI thread's own hand-over) finds the player in its final state.
void TMediaPlayer::PostNotify(TMPNotifyValues Value) { FOutbox.push_back(Value); }

void TMediaPlayer::FlushNotifications() {
  std::vector<TMPNotifyValues> out;
  out.swap(FOutbox);
  const TMediaPlayer* self = this;
  uint64_t instance = FInstance;
  for (TMPNotifyValues v : out)
    TThread::Queue(nullptr, [self, instance, v] {
      if (IsLive(self, instance)) const_cast<TMediaPlayer*>(self)->Deliver(v);
    });
}

void TMediaPlayer::Deliver(TMPNotifyValues Value) {
  FNotifyValue = Value;
  DoNotify();
}

void TMediaPlayer::DoNotify() {
  if (FOnNotify) FOnNotify(this);
}

void TMediaPlayer::RequireOpen(const char* Command) const {
  if (!FWave) throw EMCIDeviceError(AnsiString("No MCI device open (") + Command + ")");
}

void TMediaPlayer::StopPlaying() {
  if (FMode != mpPlaying) return;
  FPosition = Position();
  FDevice->Stop();
  ++FPlaySerial;
  FMode = mpStopped;
}

void TMediaPlayer::Open() {
  // The report of a play ended by the closing goes out however the opening ends.
  TScopeExit flush([this] { FlushNotifications(); });
  OpenFile();
}

void TMediaPlayer::OpenFile() {
  bool request = TakeNotifyRequest();
  if (FWave) {
    // Closing first ends a waiting play report, as closing on its own would.
    SupersedePending(false);
    StopPlaying();
    FDevice->Close();
    FWave.reset();
    FMode = mpNotReady;
  }
  if (FDeviceType != dtAutoSelect && FDeviceType != dtWaveAudio)
    throw EMCIDeviceError("The specified device type is not supported");
  if (FFileName.empty()) throw EMCIDeviceError("No file name to open");
  auto wave = std::make_unique<TWaveData>(LoadWaveFile(FFileName));
  if (!FDevice) FDevice = CreateSoundDevice();
  FDevice->Open(FFileName, *wave);
  FWave = std::move(wave);
  FPosition = 0;
  FMode = mpStopped;
  if (request) PostNotify(nvSuccessful);
}

void TMediaPlayer::Close() {
  bool request = TakeNotifyRequest();
  if (!FWave) return;
  SupersedePending(request);
  StopPlaying();
  FDevice->Close();
  FWave.reset();
  FPosition = 0;
  FMode = mpNotReady;
  if (request) PostNotify(nvSuccessful);
  FlushNotifications();
}

void TMediaPlayer::Play() {
  bool request = TakeNotifyRequest();
  RequireOpen("Play");
  SupersedePending(request);
  StopPlaying();
  if (FAutoRewind && FPosition >= Length()) FPosition = 0;
  FPlayFrom = FWave->FrameAtMs(FPosition);
  uint64_t serial = ++FPlaySerial;
  const TMediaPlayer* self = this;
  uint64_t instance = FInstance;
  FMode = mpPlaying;
  FPlayNotifyPending = request;
  // Runs on the device's thread: only hands the end over to the GUI thread.
  FDevice->Play(FPlayFrom, [self, instance, serial] {
    TThread::Queue(nullptr, [self, instance, serial] {
      if (IsLive(self, instance)) const_cast<TMediaPlayer*>(self)->PlayFinished(serial);
    });
  });
  FlushNotifications();
}

void TMediaPlayer::PlayFinished(uint64_t Serial) {
  if (Serial != FPlaySerial || FMode != mpPlaying) return; // a play stopped since
  FMode = mpStopped;
  FPosition = Length();
  if (FPlayNotifyPending) {
    FPlayNotifyPending = false;
    Deliver(nvSuccessful);
  }
}

void TMediaPlayer::Stop() {
  bool request = TakeNotifyRequest();
  RequireOpen("Stop");
  SupersedePending(request);
  StopPlaying();
  if (request) PostNotify(nvSuccessful);
  FlushNotifications();
}

void TMediaPlayer::Rewind() {
  bool request = TakeNotifyRequest();
  RequireOpen("Rewind");
  SupersedePending(request);
  StopPlaying();
  FPosition = 0;
  if (request) PostNotify(nvSuccessful);
  FlushNotifications();
}

Cardinal TMediaPlayer::Position() {
  if (!FWave) return 0;
  if (FMode != mpPlaying) return FPosition;
  uint64_t frame = uint64_t(FPlayFrom) + FDevice->PlayedFrames();
  if (frame > FWave->FrameCount()) frame = FWave->FrameCount();
  return Cardinal(frame * 1000 / FWave->Format.SamplesPerSec);
}

void TMediaPlayer::SetPosition(Cardinal Ms) {
  RequireOpen("Seek");
  SupersedePending(false);
  StopPlaying();
  FPosition = std::min(Ms, Length());
  FlushNotifications();
}

Cardinal TMediaPlayer::Length() const { return FWave ? FWave->LengthMs() : 0; }

void TMediaPlayer::Loaded() {
  inherited::Loaded();
  if (FAutoOpen && !FWave && !ComponentState().Contains(csDesigning)) Open();
}
