/*
 * Turns server reply text into IReplyHandler calls and, in a second class, writes such calls down
 * as lines, so that two parsers can be compared as lists of text. ParseReply works on a copy that
 * shrinks from the front: a word is matched and deleted, its fields are taken off by separator,
 * and the handler is called before the next word is looked for. Text that no rule takes is worn
 * away one character at a time. FPrevious survives the call, so the outcome for a chunk can depend
 * on the chunk before it.
 */
#pragma once
// A literal, slow reading of the reply dispatcher: the buffer is copied, cut with Copy, Pos and
// Delete exactly as the dispatch rules read, one whole chunk at a time and without keeping
// unfinished records. The request kinds are compared as words of their own, so that the table
// the parser routes by is checked against them: a kind the table does not route as read here
// raises EConvertError, which the comparisons see as a line of its own. The tests compare
// TReplyParser against it; the benchmark measures both.

#include <string>
#include <vector>

#include "app/core/ReplyParser.h"
#include "app/core/RequestKinds.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/System.h"

class TLiteralReplyParser {
public:
  explicit TLiteralReplyParser(IReplyHandler& Handler, char DecimalSep = ',')
      : FHandler(Handler), FDecimalSep(DecimalSep) {}

  const AnsiString& PreviousBuffer() const { return FPrevious; }

  void ParseReply(const AnsiString& Text) {
    AnsiString B = Text;
    do {
      // One character more than the word is deleted, whatever it is: "pong" with three \xF4 behind
      // it leaves two of them.
      if (Copy(B, 1, 4) == "pong") {
        Delete(B, 1, 5);
        FHandler.Pong();
      }
      if (Copy(B, 1, 9) == "yenimesaj") {
        Delete(B, 1, 10);
        FHandler.NewMessageNotice();
      }
      if (Copy(B, 1, 13) == "akimdegerleri") {
        Delete(B, 1, 14);
        FHandler.RelayCurrents(Fields(B, 7, 0));
      }
      if (Copy(B, 1, 13) == "reaktifenerji") {
        Delete(B, 1, 14);
        FHandler.EnergyBetweenDates(false, Fields(B, 9, 1));
      }
      if (Copy(B, 1, 10) == "tedassycal") {
        Delete(B, 1, 11);
        FHandler.EnergyBetweenDates(true, Fields(B, 9, 1));
      }
      if (Copy(B, 1, 8) == "mesajvar") {
        Delete(B, 1, 9);
        FHandler.MessageReceived(Fields(B, 2, 1));
      }
      if (Copy(B, 1, 8) == "Hattayok") {
        Delete(B, 1, 9);
        FHandler.DeviceOffline(Fields(B, 1, 1)[0]);
      }
      if (Copy(B, 1, 6) == "haklar") {
        Delete(B, 1, 7);
        FHandler.PanelRights(Fields(B, 2, 0));
      }
      if (Copy(B, 1, 9) == "tblhaklar") {
        Delete(B, 1, 10);
        FHandler.ButtonRights(Fields(B, 6, 0));
      }
      if (Copy(B, 1, 7) == "sayacal") {
        // Ten characters are the word and three separators. One further header is cut out of the
        // text, which joins two readouts into one. B is not cleared afterwards, so records inside
        // or behind the readout are still found by the later tests and passes.
        Delete(B, 1, 10);
        const int Again = Pos("sayacal", B);
        if (Again > 0) Delete(B, Again, 10);
        FHandler.MeterReadout(B);
      }
      if (Copy(B, 1, 12) == "Sycdegerleri") {
        Delete(B, 1, 13);
        FHandler.LastMeterValues(Fields(B, 3, 0));
      }
      if (Copy(B, 1, 8) == "enerjial") {
        // The record does not say what was asked for, so the handler's current request kind
        // decides how it is read. With a kind that is unknown or has no reply form the word stays,
        // and the end of the loop wears it away.
        const AnsiString Kind = FHandler.RequestKind();
        if (Kind == "anideger" || Kind == "tuketim" || Kind == "sabitler" ||
            Kind == "kondasatordurum") {
          Delete(B, 1, 11);
          FHandler.DeviceFrame(Routed(Kind, TReplyForm::RegisterFrame, 0), B);
          B = "";
        } else if (Kind == "harmonikb" || Kind == "harmoniki" || Kind == "harmoniku") {
          Delete(B, 1, 11);
          const std::vector<double> Samples = Capture(B);
          B = "";
          const int Phase = Kind == "harmonikb" ? 1 : Kind == "harmoniki" ? 2 : 3;
          FHandler.Waveform(Routed(Kind, TReplyForm::Waveform, Phase), Samples);
        } else if (const TRequestKindInfo* Other = FindRequestKind(Kind);
                   Other && Other->Form != TReplyForm::None) {
          throw EConvertError("!kind " + Kind + " is routed by the table only");
        }
      }
      if (Copy(B, 1, 5) == "input") {
        Delete(B, 1, 6);
        const AnsiString Serial = Field(B);
        TReplyFields Values;
        // A missing $ gives an empty value and leaves B alone. From 1$2$3$4$5$6$7$5 and a
        // separator the values are 1 to 7 and State is 5.
        for (int i = 0; i < 7; ++i) {
          const int Dollar = Pos("$", B);
          Values.push_back(Dollar > 0 ? Copy(B, 1, Dollar - 1) : AnsiString());
          if (Dollar > 0) Delete(B, 1, Dollar);
        }
        const AnsiString State = Field(B);
        B = "";
        FHandler.InputAlarm(Serial, Values, State);
      }
      if (Copy(B, 1, 11) == "cihazenerji") {
        Delete(B, 1, 12);
        const TReplyFields F = Fields(B, 3, 1);
        FHandler.DeviceEnergy(F[0], F[1], Items(F[2]));
      }
      if (Copy(B, 1, 8) == "degerler") {
        // recognised; nothing is done
      }
      if (Copy(B, 1, 8) == "cihazlar") {
        Delete(B, 1, 9);
        FHandler.DeviceListEntry(Fields(B, 4, 1));
      }
      // Unmatched text takes two passes per character: the first stores it in FPrevious, the
      // second finds it equal and deletes one. "ab" is stored, then cut to "b", and the loop ends
      // because a single character left over is not examined. If FPrevious already held "ab", the
      // first pass cuts it.
      if (B == FPrevious) Delete(B, 1, 1);
      else FPrevious = B;
    } while (Length(B) > 1);
  }

private:
  // The table's entry for a kind read here as Form; a disagreeing table raises "!kind".
  static const TRequestKindInfo& Routed(const AnsiString& Kind, TReplyForm Form, int Phase) {
    const TRequestKindInfo* Info = FindRequestKind(Kind);
    if (!Info || Info->Form != Form || Info->Phase != Phase)
      throw EConvertError("!kind " + Kind + " is not routed as its word says");
    return *Info;
  }

  // Without a separator the field is empty and B is unchanged, so a record cut short yields empty
  // fields and its last piece is scanned again as unknown text.
  static AnsiString Field(AnsiString& B) {
    const int Sep = Pos("\x01", B);
    if (Sep == 0) return AnsiString();
    AnsiString F = Copy(B, 1, Sep - 1);
    Delete(B, 1, Sep);
    return F;
  }

  // The result has Count entries however short B is, which lets callers index it without a check.
  // Extra is the number of characters to drop behind the last field.
  static TReplyFields Fields(AnsiString& B, int Count, int Extra) {
    TReplyFields F;
    for (int i = 0; i < Count; ++i) F.push_back(Field(B));
    Delete(B, 1, Extra);
    return F;
  }

  static AnsiString ReplaceAll(AnsiString S, const AnsiString& From, const AnsiString& To) {
    AnsiString Out;
    for (int P; (P = Pos(From, S)) > 0;) {
      Out += Copy(S, 1, P - 1) + To;
      Delete(S, 1, P - 1 + Length(From));
    }
    return Out + S;
  }

  static std::vector<double> Capture(AnsiString S) {
    // With 1$199$239$3$128$255$7$x$9$ the replacement gives 1$3$3$128$255$7$x$9$, the loop removes
    // the three leading numbers, and the samples are -128, -1 and 7, ending at x.
    S = ReplaceAll(S, "$199$239", "$3");
    for (int i = 0; i < 3; ++i) Delete(S, 1, Pos("$", S));
    std::vector<double> Samples;
    while (Length(S) > 1) {
      const int Dollar = Pos("$", S);
      Integer V = 0;
      if (!TryStrToInt(Copy(S, 1, Dollar - 1), V)) break;
      Delete(S, 1, Dollar);
      if (V > 127) V -= 256;
      Samples.push_back(V);
    }
    return Samples;
  }

  TEnergyItems Items(AnsiString S) const {
    TEnergyItems Result;
    if (Copy(S, 1, 1) != "$") return Result;
    std::vector<AnsiString> List;
    while (Length(S) > 0) {
      Delete(S, 1, 1);
      if (Length(S) == 0) break;
      // S[0] is the first character here, while Copy and Delete count from 1.
      const char Type = S[0];
      Delete(S, 1, 1);
      // Type 1 is taken as written. Type 0 is five digits, the separator and three decimals:
      // 00012500 becomes 00012,500. Another type adds no item, yet its eight characters are still
      // removed.
      if (Type == '1') List.push_back(Copy(S, 1, 8));
      if (Type == '0') List.push_back(Copy(S, 1, 5) + FDecimalSep + Copy(S, 6, 3));
      Delete(S, 1, 8);
      if (List.size() == 201) break;
    }
    if (List.size() < 45) return Result;
    // The count test above makes sure that index 43 exists. This item carries the address in its
    // first five characters and is also kept as a value.
    if (!TryStrToInt(Copy(List[43], 1, 5), Result.Address)) throw EConvertError("address");
    TFormatSettings Settings;
    Settings.DecimalSeparator = FDecimalSep;
    for (size_t j = 0; j < List.size(); ++j) {
      double V = 0;
      if (!TryStrToFloat(List[j], V, Settings)) throw EConvertError("item");
      Result.Values.push_back(j >= 30 && j <= 41 ? V / 3600 : V);
    }
    return Result;
  }

  IReplyHandler& FHandler;
  char FDecimalSep;
  AnsiString FPrevious;
};

// A handler that writes every record it is given as one line of text, for comparing parsers.
class TRecordingReplyHandler : public IReplyHandler {
public:
  std::vector<std::string> Lines;
  AnsiString Kind;
  // Keep readouts and frames only up to their trailer, so that what follows them in the chunk
  // (which the decoders ignore) does not count.
  bool CutAtTrailer = false;

  AnsiString RequestKind() override { return Kind; }
  void Pong() override { Lines.push_back("pong"); }
  void NewMessageNotice() override { Lines.push_back("yenimesaj"); }
  void RelayCurrents(const TReplyFields& F) override { Add("akimdegerleri", F); }
  void EnergyBetweenDates(bool MeterTab, const TReplyFields& F) override {
    Add(MeterTab ? "tedassycal" : "reaktifenerji", F);
  }
  void MessageReceived(const TReplyFields& F) override { Add("mesajvar", F); }
  void DeviceOffline(const AnsiString& Serial) override { Add("Hattayok", {Serial}); }
  void PanelRights(const TReplyFields& F) override { Add("haklar", F); }
  void ButtonRights(const TReplyFields& F) override { Add("tblhaklar", F); }
  void MeterReadout(std::string_view Readout) override {
    // Without a trailer find returns npos and substr keeps the whole text.
    if (CutAtTrailer) Readout = Readout.substr(0, Readout.find("\xF4\xF4\xF4"));
    Add("sayacal", {AnsiString(Readout)});
  }
  void LastMeterValues(const TReplyFields& F) override { Add("Sycdegerleri", F); }
  void DeviceFrame(const TRequestKindInfo& K, std::string_view Frame) override {
    if (CutAtTrailer) Frame = Frame.substr(0, Frame.find('\xF4'));
    Add("enerjial", {K.Word, AnsiString(Frame)});
  }
  void Waveform(const TRequestKindInfo& K, const std::vector<double>& Samples) override {
    TReplyFields F{std::to_string(K.Phase)};
    for (double S : Samples) F.push_back(std::to_string(int(S)));
    Add("wave", F);
  }
  void InputAlarm(const AnsiString& Serial, const TReplyFields& Values,
                  const AnsiString& State) override {
    TReplyFields F{Serial};
    F.insert(F.end(), Values.begin(), Values.end());
    F.push_back(State);
    Add("input", F);
  }
  void DeviceEnergy(const AnsiString& Serial, const AnsiString& Group,
                    const TEnergyItems& Items) override {
    TReplyFields F{Serial, Group, std::to_string(Items.Address)};
    for (double V : Items.Values) F.push_back(std::to_string(V));
    Add("cihazenerji", F);
  }
  void DeviceListEntry(const TReplyFields& F) override { Add("cihazlar", F); }

private:
  void Add(const char* Word, const TReplyFields& F) {
    std::string Line = Word;
    // An empty field still gets its bar: haklar with two empty fields is "haklar||".
    for (const AnsiString& S : F) Line += "|" + S;
    Lines.push_back(Line);
  }
};
