#pragma once
// TMediaPlayer: the class library's multimedia player, for wave files. Used hidden: the caller
// sets FileName, opens the device and plays; playing runs in the background and its end (or
// its interruption) arrives on the GUI thread as OnNotify through the message loop.

#include <memory>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/media/WaveFile.h"

class TSoundDevice;

enum TMPDeviceTypes {
  dtAutoSelect,
  dtAVIVideo,
  dtCDAudio,
  dtDAT,
  dtDigitalVideo,
  dtMMMovie,
  dtOther,
  dtOverlay,
  dtScanner,
  dtSequencer,
  dtVCR,
  dtVideodisc,
  dtWaveAudio
};
DECLARE_ENUM_TYPEINFO(TMPDeviceTypes, dtAutoSelect, dtAVIVideo, dtCDAudio, dtDAT, dtDigitalVideo,
                      dtMMMovie, dtOther, dtOverlay, dtScanner, dtSequencer, dtVCR, dtVideodisc,
                      dtWaveAudio)
enum TMPModes { mpNotReady, mpStopped, mpPlaying, mpRecording, mpSeeking, mpPaused, mpOpen };
enum TMPNotifyValues { nvSuccessful, nvSuperseded, nvAborted, nvFailure };

class TMediaPlayer : public TComponent {
  DECLARE_CLASS(TMediaPlayer, TComponent)
public:
  explicit TMediaPlayer(TComponent* AOwner);
  ~TMediaPlayer() override;

  AnsiString FileName() const { return FFileName; }
  void SetFileName(const AnsiString& Value) { FFileName = Value; }
  TMPDeviceTypes DeviceType() const { return FDeviceType; }
  void SetDeviceType(TMPDeviceTypes Value) { FDeviceType = Value; }
  bool AutoOpen() const { return FAutoOpen; }
  void SetAutoOpen(bool Value) { FAutoOpen = Value; }
  bool AutoEnable() const { return FAutoEnable; }
  void SetAutoEnable(bool Value) { FAutoEnable = Value; }
  bool AutoRewind() const { return FAutoRewind; }
  void SetAutoRewind(bool Value) { FAutoRewind = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }

  // Whether the next command asks for a notification. Until it is written, every command asks
  // for one; after each command it goes back to that default.
  bool Notify() const { return FNotify; }
  void SetNotify(bool Value);
  TMPNotifyValues NotifyValue() const { return FNotifyValue; }
  TNotifyEvent OnNotify() const { return FOnNotify; }
  void SetOnNotify(TNotifyEvent Value) { FOnNotify = Value; }

  // Closes what is open, then opens FileName. EMCIDeviceError for an empty name, a device type
  // other than wave audio, or a missing, unreadable or malformed file; the player then stays
  // closed.
  void Open();
  void Close();
  // Starts playing from Position and returns at once. At the end (Position = Length) with
  // AutoRewind it plays from the start. EMCIDeviceError when nothing is open.
  void Play();
  // Stops playing where it is.
  void Stop();
  // Stops and goes back to the start.
  void Rewind();

  // Milliseconds; 0 while closed. Writing stops playing and moves within 0..Length.
  Cardinal Position();
  void SetPosition(Cardinal Ms);
  Cardinal Length() const;
  TMPModes Mode() const { return FMode; }

protected:
  // After loading from a form: opens the device when AutoOpen is set (not while designing).
  void Loaded() override;
  virtual void DoNotify();

private:
  void OpenFile();
  bool TakeNotifyRequest();
  void SupersedePending(bool NewRequest);
  void PostNotify(TMPNotifyValues Value);
  void FlushNotifications();
  void StopPlaying();
  void PlayFinished(uint64_t Serial);
  void Deliver(TMPNotifyValues Value);
  void RequireOpen(const char* Command) const;

  AnsiString FFileName;
  TMPDeviceTypes FDeviceType = dtAutoSelect;
  bool FAutoOpen = false, FAutoEnable = true, FAutoRewind = true, FVisible = true;
  bool FNotify = false, FUseNotify = false;
  bool FPlayNotifyPending = false;
  TMPNotifyValues FNotifyValue = nvSuccessful;
  TNotifyEvent FOnNotify;
  TMPModes FMode = mpNotReady;
  Cardinal FPosition = 0;   // ms, while not playing
  Cardinal FPlayFrom = 0;   // frame the current play started at
  uint64_t FPlaySerial = 0; // tells a finished play from a later one
  uint64_t FInstance;       // identity for messages queued to this player
  std::unique_ptr<TWaveData> FWave;
  std::unique_ptr<TSoundDevice> FDevice;
  std::vector<TMPNotifyValues> FOutbox; // notifications of the command being run
};
