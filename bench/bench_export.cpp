// The grid export's writers.
//
// BM_XlwtPeer/65536: python3-xlwt writing the table below as .xls (bench/xlwt_write.py, which
// times its own writing, interpreter start-up left out). BM_XlsxWriterPeer/65536: libxlsxwriter
// writing the same table as .xlsx. BM_XlsWrite/65536: the workbook writer on the same table,
// 65,536 rows x 10 columns, five of texts (Turkish and plain), three of numbers and two of dates,
// through the writer interface as a walker drives it (goals: a third of xlwt's time at most, and
// no more than libxlsxwriter's); its counters heap_MB are the heap the writer held at its
// fullest, file_MB the file's size. scripts/bench-ratios prints the ratios of medians.
// BM_XlsWriteFull/C: C columns x 65,536 rows of numbers (C = 256 is the full sheet, about
// 300 MB), beside BM_DiskWrite/C writing as many bytes with plain 1 MB writes, both timed by the
// wall clock and both into /dev/shm where it exists (on a shared disk single runs spread
// threefold), nine repetitions each: the same bytes per second means the writer is bound by
// the writes (the goal is 0.85 of them), and the two sizes show it linear. The cells are filled
// column by column (a grid walker fills them row by row); the counters fill_ms, commit_ms
// (Commit with the file's rename) and, of the plain writes, write_ms and commit_ms show where a
// run's time goes.
// BM_XmlWrite, BM_TextWrite: 100,000 rows x 10 columns of the same mix.
// BM_ExportGrid/65536: a table view holding the table of BM_XlsWrite/65536 plus a hidden key
// column that groups it into 1,000 groups, all expanded, walked into a workbook with typed values
// (goal: 1.25 times the writer alone at most); BM_ExportGridHtml/100000 likewise into HTML
// beside BM_HtmlWrite/100000 (goal: 1.15 times). The view is built once; each run is one walker's
// export. BM_HtmlWrite/100000 is the HTML writer alone given what that walk gives it: the calls
// of one walk (the group indent column and the 1,000 group rows with their styles, the typed
// values, the closed edges) kept before the timing and made again of a new writer; before the
// first timing of a size the two files are compared byte for byte (an error when they differ)
// and the writer's heap_MB measured, outside the timing. Both pairs write into /dev/shm where it
// exists: on the shared disk the writes' waits spread them.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <signal.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "bench/BenchMain.h"
#include "export/cxExport.h"
#include "export/cxGridExportRegister.h"
#include "export/cxGridTableViewExport.h"
#include "export/cxHtmlXmlTxtExport.h"
#include "grid/data/cxDataStorage.h"
#include "grid/editors-advanced/cxCalendar.h"
#include "grid/editors-advanced/cxEditAdvancedRegistration.h"
#include "grid/editors/cxEditRegistration.h"
#include "grid/editors/cxSpinEdit.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/filter/cxFilterRegister.h"
#include "grid/foundation/cxFoundationRegister.h"
#include "grid/views/cxGridRegister.h"
#include "grid/views/cxGridTableView.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

namespace {
constexpr int Columns = 10;

// Removes the folders of earlier runs that were killed before their exit handler ran: a
// folder is named by its run's process number, so one whose process is gone is stale.
void RemoveStaleOutputDirs(const std::string& Parent) {
  const std::string prefix = "bench-export-";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(Parent, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0 || !entry.is_directory(ec)) continue;
    char* end = nullptr;
    const long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
    if (pid <= 0 || *end != '\0' || pid == ::getpid()) continue;
    if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue; // alive, or not ours to judge
    std::filesystem::remove_all(entry.path(), ec);
  }
}

// A folder for the files in Parent, removed at exit. The names are never destroyed: the exit
// handler runs after the destructors of statics made after they were set.
const std::string& NewOutputDir(const std::string& Parent) {
  static auto* dirs = new std::vector<std::string*>;
  RemoveStaleOutputDirs(Parent);
  auto* d = new std::string(Parent + "/bench-export-" + std::to_string(::getpid()));
  std::filesystem::create_directories(*d);
  if (dirs->empty())
    std::atexit([] {
      std::error_code ec;
      for (const std::string* dir : *dirs) std::filesystem::remove_all(*dir, ec);
    });
  dirs->push_back(d);
  return *d;
}

// The files' folder in TMPDIR (the disk, mostly).
const std::string& OutputDir() {
  static const std::string& dir =
      NewOutputDir(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
  return dir;
}

// A folder in memory (/dev/shm, where it exists) for the pair of the full sheet and plain
// writes: on a disk shared with other work single runs of the pair spread threefold.
const std::string& MemoryDir() {
  static const std::string& dir = []() -> const std::string& {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec)) return NewOutputDir("/dev/shm");
    return OutputDir();
  }();
  return dir;
}

double Milliseconds(std::chrono::steady_clock::time_point A,
                    std::chrono::steady_clock::time_point B) {
  return std::chrono::duration<double, std::milli>(B - A).count();
}

double FileMB(const std::string& Path) { return double(std::filesystem::file_size(Path)) / 1e6; }

std::string FileBytes(const std::string& Path) {
  std::string bytes;
  if (FILE* f = std::fopen(Path.c_str(), "rb")) {
    char block[1 << 16];
    for (size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;) bytes.append(block, n);
    std::fclose(f);
  }
  return bytes;
}

// Heap in use: small blocks and the large ones the allocator maps separately, and the
// anonymous memory in use beside the allocator's (the cell store the workbook writer maps
// itself).
double HeapMB() {
  const auto m = mallinfo2();
  long size = 0, resident = 0, shared = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld %ld", &size, &resident, &shared) != 3) resident = shared = 0;
    std::fclose(f);
  }
  const double anonymous = double(resident - shared) * double(::sysconf(_SC_PAGESIZE));
  const double beside = std::max(0.0, anonymous - double(m.arena + m.hblkhd));
  return (double(m.uordblks + m.hblkhd) + beside) / 1e6;
}

// The table: row r, column c. Texts in UTF-8 for the peers, Windows-1254 for us.
std::string TextOf(int Row, int Col) {
  return (Col % 2 ? std::string("Sayaç okuma ") : std::string("Customer ")) +
         std::to_string(Row * 7 + Col);
}
double NumberOf(int Row, int Col) { return Row * 1.25 + Col; }
double DateOf(int Row, int Col) { return 45000 + Row / 24.0 + Col; }

void BM_XlwtPeer(benchmark::State& State) {
  const int rows = int(State.range(0));
  const std::string path = OutputDir() + "/xlwt.xls";
  for (auto _ : State) {
    const std::string command = "/usr/bin/python3 " + std::string(BENCH_SOURCE_DIR) +
                                "/xlwt_write.py " + std::to_string(rows) + " " + path;
    FILE* p = ::popen(command.c_str(), "r");
    double s = -1;
    if (p && std::fscanf(p, "%lf", &s) != 1) s = -1;
    if (p) ::pclose(p);
    if (s < 0) {
      State.SkipWithError("bench/xlwt_write.py failed (python3-xlwt: scripts/install-deps)");
      return;
    }
    State.SetIterationTime(s);
  }
  State.counters["file_MB"] = FileMB(path);
}

void BM_XlsxWriterPeer(benchmark::State& State) {
  const int rows = int(State.range(0));
  const std::string path = OutputDir() + "/peer.xlsx";
  for (auto _ : State) {
    lxw_workbook* book = workbook_new(path.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Tüketim");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd.mm.yyyy hh:mm");
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < Columns; ++c) {
        if (c < 5)
          worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), TextOf(r, c).c_str(), nullptr);
        else if (c < 8)
          worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), NumberOf(r, c), nullptr);
        else worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), DateOf(r, c), date);
      }
    if (workbook_close(book) != LXW_NO_ERROR) {
      State.SkipWithError("libxlsxwriter failed");
      return;
    }
  }
  State.counters["file_MB"] = FileMB(path);
}

// Fills a writer with the table of Rows rows (texts, numbers, dates).
void Fill(IcxExportProvider* P, int Rows, double& PeakHeap) {
  P->SetRange(Columns, Rows, true);
  const Integer style = P->RegisterStyle(cxExportDefaultStyle());
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Columns; ++c) {
      if (r == 0) P->SetCellStyle(c, r, style);
      if (c < 5) P->SetCellDataString(c, r, Utf8ToCp1254(TextOf(r, c)));
      else if (c < 8) P->SetCellDataDouble(c, r, NumberOf(r, c));
      else P->SetCellValue(c, r, Variant::FromDateTime(DateOf(r, c)));
    }
  PeakHeap = std::max(PeakHeap, HeapMB());
}

void BM_XlsWrite(benchmark::State& State) {
  const int rows = int(State.range(0));
  const std::string path = OutputDir() + "/ours.xls";
  double peak = 0;
  for (auto _ : State) {
    const double base = HeapMB();
    double heap = 0;
    {
      TInterfaceRef<IcxExportProvider> p(TcxExport::CreateProvider(cxExportToXLS, path));
      Fill(p.Get(), rows, heap);
      p->Commit();
      heap = std::max(heap, HeapMB());
    }
    peak = std::max(peak, heap - base);
  }
  State.counters["heap_MB"] = peak;
  State.counters["file_MB"] = FileMB(path);
}

void BM_XlsWriteFull(benchmark::State& State) {
  const int cols = int(State.range(0)), rows = 65536;
  const std::string path = MemoryDir() + "/numbers.xls";
  // The growth in this repetition's runs: the writer keeps the cell store of a full sheet for
  // the next export, so only the first repetition of a size shows the store (at 128 columns
  // also only when no 256-column run came before).
  const double base = HeapMB();
  double peak = 0, fill = 0, commit = 0, release = 0;
  using clock = std::chrono::steady_clock;
  const auto ms = Milliseconds;
  for (auto _ : State) {
    const auto t0 = clock::now();
    TInterfaceRef<IcxExportProvider> p(TcxExport::CreateProvider(cxExportToXLS, path));
    p->SetRange(cols, rows, false);
    for (int c = 0; c < cols; ++c)
      for (int r = 0; r < rows; ++r) p->SetCellDataDouble(c, r, r + c * 0.5);
    const auto t1 = clock::now();
    p->Commit();
    const auto t2 = clock::now();
    peak = std::max(peak, HeapMB() - base);
    p.Reset();
    const auto t3 = clock::now();
    fill += ms(t0, t1);
    commit += ms(t1, t2);
    release += ms(t2, t3);
  }
  // Where a run's time goes: the cells taken, Commit (with the file's rename), the writer let go
  // (milliseconds a run).
  const double runs = double(State.iterations());
  State.counters["fill_ms"] = fill / runs;
  State.counters["commit_ms"] = commit / runs;
  State.counters["free_ms"] = release / runs;
  State.counters["heap_MB"] = peak;
  const auto bytes = std::filesystem::file_size(path);
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(bytes));
  State.counters["file_MB"] = double(bytes) / 1e6;
}

// Plain writes of as many bytes as BM_XlsWriteFull writes for the same column count.
void BM_DiskWrite(benchmark::State& State) {
  const int64_t bytes = int64_t(State.range(0)) * 65536 * 18 + 190000;
  const std::string path = MemoryDir() + "/plain.bin";
  const std::string block(1 << 20, 'x');
  double write = 0, commit = 0;
  for (auto _ : State) {
    const auto t0 = std::chrono::steady_clock::now();
    TAtomicFileStream f(path);
    for (int64_t done = 0; done < bytes; done += int64_t(block.size()))
      f.WriteBuffer(block.data(), Integer(std::min<int64_t>(bytes - done, int64_t(block.size()))));
    const auto t1 = std::chrono::steady_clock::now();
    f.Commit(false);
    const auto t2 = std::chrono::steady_clock::now();
    write += Milliseconds(t0, t1);
    commit += Milliseconds(t1, t2);
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * bytes);
  // Where a run's time goes: the writes, the file's commit (the rename over the last run's file,
  // which the system frees then) in milliseconds a run.
  State.counters["write_ms"] = write / double(State.iterations());
  State.counters["commit_ms"] = commit / double(State.iterations());
}

void CacheWrite(benchmark::State& State, Integer Type, const char* Name) {
  const int rows = int(State.range(0));
  const std::string path = OutputDir() + "/" + Name;
  double peak = 0;
  for (auto _ : State) {
    const double base = HeapMB();
    double heap = 0;
    TInterfaceRef<IcxExportProvider> p(TcxExport::CreateProvider(Type, path));
    Fill(p.Get(), rows, heap);
    p->Commit();
    peak = std::max(peak, heap - base);
  }
  State.counters["heap_MB"] = peak;
  State.counters["file_MB"] = FileMB(path);
}

void BM_XmlWrite(benchmark::State& State) { CacheWrite(State, cxExportToXML, "table.xml"); }
void BM_TextWrite(benchmark::State& State) { CacheWrite(State, cxExportToText, "table.txt"); }

// The table as a view: the ten columns of Fill, then the key of its group (1,000 groups).
TcxGridTableView* GridOf(int Rows) {
  // Never destroyed: the grid's process-wide objects may be gone by the time statics are.
  static auto* views = new std::map<int, std::unique_ptr<TcxGridTableView>>;
  auto& slot = (*views)[Rows];
  if (slot) return slot.get();
  slot = std::make_unique<TcxGridTableView>(nullptr);
  TcxGridTableView* view = slot.get();
  for (int c = 0; c <= Columns; ++c) {
    TcxGridColumn* column = view->CreateColumn();
    column->SetWidth(80);
    if (c < 5 || c == Columns) {
      column->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxStringValueType>());
      column->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
    } else if (c < 8) {
      column->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxFloatValueType>());
      column->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxSpinEditProperties>());
    } else {
      column->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxDateTimeValueType>());
      column->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxDateEditProperties>());
    }
  }
  TcxCustomDataController* data = view->DataController();
  {
    TcxDataControllerUpdate update(data);
    const int perGroup = (Rows + 999) / 1000;
    for (int r = 0; r < Rows; ++r) {
      const int i = data->AppendRecord();
      for (int c = 0; c < Columns; ++c) {
        if (c < 5) data->SetValue(i, c, Variant(Utf8ToCp1254(TextOf(r, c))));
        else if (c < 8) data->SetValue(i, c, Variant(NumberOf(r, c)));
        else data->SetValue(i, c, Variant::FromDateTime(DateOf(r, c)));
      }
      char key[16];
      std::snprintf(key, sizeof key, "G%04d", r / perGroup);
      data->SetValue(i, Columns, Variant(AnsiString(key)));
    }
  }
  // The key groups the rows but is no column of the table: hidden, it is not written, so that
  // the walker writes the values the writer alone writes.
  view->Columns(Columns)->SetVisible(false);
  view->Columns(Columns)->SetGroupIndex(0);
  return view;
}

void ExportGrid(benchmark::State& State, Integer Type, const std::string& Path) {
  const int rows = int(State.range(0));
  TcxGridTableView* view = GridOf(rows);
  const std::string& path = Path;
  for (auto _ : State) {
    TcxGridTableViewExport walker(path, Type, view, nullptr);
    walker.SetTypedValues(true);
    walker.DoExport();
  }
  State.counters["rows"] = view->ViewData()->GetRowCount();
  State.counters["file_MB"] = FileMB(path);
}

void BM_ExportGrid(benchmark::State& State) {
  ExportGrid(State, cxExportToXLS, OutputDir() + "/grid.xls");
}
// Into memory, as its peer: on the shared disk the writes' waits spread both.
void BM_ExportGridHtml(benchmark::State& State) {
  ExportGrid(State, cxExportToHtml, MemoryDir() + "/grid.html");
}

// An HTML writer that keeps every call the walker makes of it, in order, beside writing as
// the HTML writer does: the walker's output as the writer alone is given it.
constexpr Integer ExportToHtmlRecorder = 70;

struct TWriterCall {
  enum TKind : Byte {
    Default,
    Register,
    Range,
    Width,
    Height,
    Style,
    Union,
    PlainUnion,
    CopyStyle,
    StyleRecord,
    SetText,
    SetValue,
    SetDouble,
    SetInteger
  };
  TKind Kind;
  Integer Col = 0, Row = 0, A = 0, B = 0, C = 0; // a cell's span and style, a width, a range
  AnsiString Text{};
  Variant Value{};
};

class THtmlRecordingProvider : public TcxHTMLExportProvider {
  DECLARE_CLASS(THtmlRecordingProvider, TcxHTMLExportProvider)
public:
  using TcxHTMLExportProvider::TcxHTMLExportProvider;
  static Integer ExportType() { return ExportToHtmlRecorder; }
  static inline std::vector<TWriterCall>* Calls = nullptr;
  static inline std::vector<TcxExportCellStyle>* Styles = nullptr;

  Integer RegisterStyle(const TcxExportCellStyle& AStyle) override {
    return Keep({TWriterCall::Register, 0, 0, Kept(AStyle)},
                [&] { return TcxHTMLExportProvider::RegisterStyle(AStyle); });
  }
  void SetDefaultStyle(const TcxExportCellStyle& AStyle) override {
    Keep({TWriterCall::Default, 0, 0, Kept(AStyle)},
         [&] { TcxHTMLExportProvider::SetDefaultStyle(AStyle); });
  }
  void SetRange(Integer AColCount, Integer ARowCount, bool IsVisible) override {
    Keep({TWriterCall::Range, AColCount, ARowCount, IsVisible},
         [&] { TcxHTMLExportProvider::SetRange(AColCount, ARowCount, IsVisible); });
  }
  void SetColumnWidth(Integer ACol, Integer AWidth) override {
    Keep({TWriterCall::Width, ACol, 0, AWidth},
         [&] { TcxHTMLExportProvider::SetColumnWidth(ACol, AWidth); });
  }
  void SetRowHeight(Integer ARow, Integer AHeight) override {
    Keep({TWriterCall::Height, 0, ARow, AHeight},
         [&] { TcxHTMLExportProvider::SetRowHeight(ARow, AHeight); });
  }
  void SetCellStyle(Integer ACol, Integer ARow, Integer AStyleIndex) override {
    Keep({TWriterCall::Style, ACol, ARow, AStyleIndex},
         [&] { TcxHTMLExportProvider::SetCellStyle(ACol, ARow, AStyleIndex); });
  }
  void SetCellUnionStyled(Integer ACol, Integer ARow, Integer AHeight, Integer AWidth,
                          Integer AStyleIndex) override {
    Keep({TWriterCall::Union, ACol, ARow, AHeight, AWidth, AStyleIndex}, [&] {
      TcxHTMLExportProvider::SetCellUnionStyled(ACol, ARow, AHeight, AWidth, AStyleIndex);
    });
  }
  void SetCellDataString(Integer ACol, Integer ARow, const AnsiString& AText) override {
    Keep({TWriterCall::SetText, ACol, ARow, 0, 0, 0, AText},
         [&] { TcxHTMLExportProvider::SetCellDataString(ACol, ARow, AText); });
  }
  void SetCellValueText(Integer ACol, Integer ARow, const AnsiString& AText) override {
    Keep({TWriterCall::SetText, ACol, ARow, 0, 0, 0, AText},
         [&] { TcxHTMLExportProvider::SetCellValueText(ACol, ARow, AText); });
  }
  void SetCellValue(Integer ACol, Integer ARow, const Variant& AValue) override {
    Keep({TWriterCall::SetValue, ACol, ARow, 0, 0, 0, AnsiString(), AValue},
         [&] { TcxHTMLExportProvider::SetCellValue(ACol, ARow, AValue); });
  }
  void SetCellDataDouble(Integer ACol, Integer ARow, const double& AValue) override {
    Keep({TWriterCall::SetDouble, ACol, ARow, 0, 0, 0, AnsiString(), Variant(AValue)},
         [&] { TcxHTMLExportProvider::SetCellDataDouble(ACol, ARow, AValue); });
  }
  void SetCellDataInteger(Integer ACol, Integer ARow, const Integer AValue) override {
    Keep({TWriterCall::SetInteger, ACol, ARow, AValue},
         [&] { TcxHTMLExportProvider::SetCellDataInteger(ACol, ARow, AValue); });
  }
  void CopyCellStyle(Integer ACol, Integer ARow, Integer AExampleCol,
                     Integer AExampleRow) override {
    Keep({TWriterCall::CopyStyle, ACol, ARow, AExampleCol, AExampleRow},
         [&] { TcxHTMLExportProvider::CopyCellStyle(ACol, ARow, AExampleCol, AExampleRow); });
  }
  void SetCellStyleRecord(Integer ACol, Integer ARow, const TcxExportCellStyle& AStyle) override {
    Keep({TWriterCall::StyleRecord, ACol, ARow, Kept(AStyle)},
         [&] { TcxHTMLExportProvider::SetCellStyleRecord(ACol, ARow, AStyle); });
  }
  void SetCellUnion(Integer ACol, Integer ARow, Integer AHeight, Integer AWidth) override {
    Keep({TWriterCall::PlainUnion, ACol, ARow, AHeight, AWidth},
         [&] { TcxHTMLExportProvider::SetCellUnion(ACol, ARow, AHeight, AWidth); });
  }
  // Wide texts are not kept: the replay would miss them.
  void SetCellDataWideString(Integer, Integer, const WideString&) override {
    throw Exception("a wide text the replay lacks");
  }

private:
  // Keeps the call unless the writer made it of itself inside another kept call, then runs it.
  template <class F> std::invoke_result_t<F> Keep(TWriterCall ACall, F ARun) {
    if (FDepth == 0) Calls->push_back(std::move(ACall));
    ++FDepth;
    TScopeExit leave([this] { --FDepth; });
    return ARun();
  }
  // A style kept by its index in Styles.
  Integer Kept(const TcxExportCellStyle& AStyle) {
    if (FDepth > 0) return -1;
    Styles->push_back(AStyle);
    return Integer(Styles->size() - 1);
  }
  int FDepth = 0;
};
IMPLEMENT_CLASS(THtmlRecordingProvider, TcxHTMLExportProvider)

// The writer calls the walk of GridOf(Rows) makes, kept once for the process.
struct TWalkCalls {
  std::vector<TWriterCall> Calls;
  std::vector<TcxExportCellStyle> Styles;
};
const TWalkCalls& WalkCallsOf(int Rows) {
  static auto* kept = new std::map<int, std::unique_ptr<TWalkCalls>>;
  auto& slot = (*kept)[Rows];
  if (slot) return *slot;
  slot = std::make_unique<TWalkCalls>();
  static const bool registered =
      TcxExport::RegisterProviderClass(cxExportProviderClass<THtmlRecordingProvider>());
  (void)registered;
  THtmlRecordingProvider::Calls = &slot->Calls;
  THtmlRecordingProvider::Styles = &slot->Styles;
  TcxGridTableViewExport walker(OutputDir() + "/recorded.html", ExportToHtmlRecorder, GridOf(Rows),
                                nullptr);
  walker.SetTypedValues(true);
  walker.DoExport();
  THtmlRecordingProvider::Calls = nullptr;
  THtmlRecordingProvider::Styles = nullptr;
  return *slot;
}

// The walk's writer calls made of the HTML writer alone.
void Replay(IcxExportProvider* P, const TWalkCalls& AWalk) {
  IcxExportTextValue* textValues = dynamic_cast<IcxExportTextValue*>(P);
  for (const TWriterCall& c : AWalk.Calls) switch (c.Kind) {
    case TWriterCall::Default: P->SetDefaultStyle(AWalk.Styles[size_t(c.A)]); break;
    case TWriterCall::Register: P->RegisterStyle(AWalk.Styles[size_t(c.A)]); break;
    case TWriterCall::Range: P->SetRange(c.Col, c.Row, c.A != 0); break;
    case TWriterCall::Width: P->SetColumnWidth(c.Col, c.A); break;
    case TWriterCall::Height: P->SetRowHeight(c.Row, c.A); break;
    case TWriterCall::Style: P->SetCellStyle(c.Col, c.Row, c.A); break;
    case TWriterCall::Union: P->SetCellUnionStyled(c.Col, c.Row, c.A, c.B, c.C); break;
    case TWriterCall::SetText: textValues->SetCellValueText(c.Col, c.Row, c.Text); break;
    case TWriterCall::SetValue: P->SetCellValue(c.Col, c.Row, c.Value); break;
    case TWriterCall::PlainUnion: P->SetCellUnion(c.Col, c.Row, c.A, c.B); break;
    case TWriterCall::CopyStyle: P->CopyCellStyle(c.Col, c.Row, c.A, c.B); break;
    case TWriterCall::StyleRecord:
      P->SetCellStyleRecord(c.Col, c.Row, AWalk.Styles[size_t(c.A)]);
      break;
    case TWriterCall::SetDouble: P->SetCellDataDouble(c.Col, c.Row, c.Value.AsDouble()); break;
    case TWriterCall::SetInteger: P->SetCellDataInteger(c.Col, c.Row, c.A); break;
    }
}

// The HTML writer alone writing what BM_ExportGridHtml's walk writes: the same cells (the
// group indent column and the group rows with them), styles, texts and typed values, the
// calls kept from one walk before the timing. Before the timing, the writer's file is checked
// against the walk's, byte for byte.
void BM_HtmlWrite(benchmark::State& State) {
  const int rows = int(State.range(0));
  const TWalkCalls& walk = WalkCallsOf(rows);
  const std::string path = MemoryDir() + "/table.html";
  // Compared once a size, and the writer's heap measured then: the repetitions replay the same
  // calls, and the heap's census (a walk over the allocator's free lists) stays out of the
  // timing.
  struct TChecked {
    bool Same = false;
    double HeapMB = 0;
  };
  static auto* checked = new std::map<int, TChecked>;
  if (!checked->count(rows)) {
    {
      TcxGridTableViewExport walker(path, cxExportToHtml, GridOf(rows), nullptr);
      walker.SetTypedValues(true);
      walker.DoExport();
    }
    const std::string walked = FileBytes(path);
    const double base = HeapMB();
    TInterfaceRef<IcxExportProvider> p(TcxExport::CreateProvider(cxExportToHtml, path));
    Replay(p.Get(), walk);
    const double heap = HeapMB() - base;
    p->Commit();
    p.Reset();
    (*checked)[rows] = {!walked.empty() && FileBytes(path) == walked, heap};
  }
  if (!(*checked)[rows].Same) {
    State.SkipWithError("the writer's file differs from the walk's");
    return;
  }
  for (auto _ : State) {
    TInterfaceRef<IcxExportProvider> p(TcxExport::CreateProvider(cxExportToHtml, path));
    Replay(p.Get(), walk);
    p->Commit();
  }
  const double peak = (*checked)[rows].HeapMB;
  State.counters["heap_MB"] = peak;
  State.counters["file_MB"] = FileMB(path);
}

BENCHMARK(BM_XlwtPeer)->Arg(65536)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XlsxWriterPeer)->Arg(65536)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XlsWrite)->Arg(65536)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XlsWriteFull)
    ->Arg(128)
    ->Arg(256)
    ->Iterations(2)
    ->Repetitions(9)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiskWrite)
    ->Arg(128)
    ->Arg(256)
    ->Iterations(2)
    ->Repetitions(9)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
// The HTML pair: single runs, fifteen repetitions each (interleaved, a run of one takes the
// machine's load of its moment, and the median of many short runs follows both alike).
BENCHMARK(BM_HtmlWrite)->Arg(100000)->Iterations(1)->Repetitions(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlWrite)->Arg(100000)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextWrite)->Arg(100000)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportGrid)->Arg(65536)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportGridHtml)
    ->Arg(100000)
    ->Iterations(1)
    ->Repetitions(15)
    ->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
  return RunBenchmarksAfter({&RegisterFormsClasses, &RegisterFoundationClasses,
                             &RegisterEditorsClasses, &RegisterEditorsAdvancedClasses,
                             &RegisterFilterClasses, &RegisterGridClasses, &RegisterGridExport},
                            argc, argv);
}
