#!/usr/bin/python3
"""Writes the stored description of the monitoring client's main form, app/UnitAna.dfm.

The main form holds some 600 components on ten tabs, most of them in rows and grids (LED
read-outs with their captions and units, the 24 capacitor stages with four phase boxes each),
so the description is laid out here with a few helpers instead of by hand. Every component
name, kind, caption, stored state and event comes from the form's design; positions are ours.
The output is committed; run this again after changing the layout:

    /usr/bin/python3 scripts/gen-client-forms.py

Texts are written in the description's own encoding: printable ASCII in quotes, every other
character of Windows-1254 as #nnn.
"""

import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "app", "UnitAna.dfm")


def text(s):
    """A Windows-1254 string literal of the description."""
    out, quoted = [], False
    for ch in s:
        code = ch.encode("cp1254")[0]
        if 32 <= code < 127 and ch != "'":
            if not quoted:
                out.append("'")
                quoted = True
            out.append(ch)
        else:
            if quoted:
                out.append("'")
                quoted = False
            out.append("#%d" % code)
    if quoted:
        out.append("'")
    return "".join(out) or "''"


class Obj:
    def __init__(self, name, cls, **props):
        self.name, self.cls, self.props, self.children = name, cls, props, []

    def add(self, child):
        self.children.append(child)
        return child

    def write(self, out, indent=0):
        pad = "  " * indent
        out.append("%sobject %s: %s" % (pad, self.name, self.cls))
        for key, value in self.props.items():
            key = key.replace("__", ".")
            if isinstance(value, bool):
                value = "True" if value else "False"
            elif isinstance(value, str) and value.startswith("="):
                value = value[1:]  # an identifier or set, written as it stands
            elif isinstance(value, str):
                value = text(value)
            elif isinstance(value, list):  # a string list
                value = "(\n" + "\n".join(pad + "    " + text(v) for v in value) + ")"
            out.append("%s  %s = %s" % (pad, key, value))
        for c in self.children:
            c.write(out, indent + 1)
        out.append("%send" % pad)


_count = [0]


def own(prefix):
    """A name of our own for a caption label or a frame that the design does not name."""
    _count[0] += 1
    return "%s%d" % (prefix, _count[0])


def bounds(x, y, w, h):
    return dict(Left=x, Top=y, Width=w, Height=h)


def label(parent, caption, x, y, w=None, name=None, right=False, **props):
    p = bounds(x, y, w or 8 * len(caption) + 8, 16)
    if right:
        p["Alignment"] = "=taRightJustify"
        p["AutoSize"] = False
    p["Caption"] = caption
    p.update(props)
    return parent.add(Obj(name or own("Cap"), "TLabel", **p))


def led(parent, name, x, y, w=130, h=24, caption="", **props):
    p = bounds(x, y, w, h)
    p["Caption"] = caption
    p.update(props)
    return parent.add(Obj(name, "TRzLEDDisplay", **p))


def group(parent, caption, x, y, w, h, name=None):
    return parent.add(Obj(name or own("Grp"), "TGroupBox", Caption=caption, **bounds(x, y, w, h)))


def readout_row(parent, caption, name, unit, x, y, cw=110, lw=130, unit_name=None, start=""):
    """Caption (right-aligned), LED read-out and unit, on one baseline."""
    label(parent, caption, x, y + 4, cw, right=True)
    led(parent, name, x + cw + 6, y, lw, caption=start)
    if unit is not None:
        label(parent, unit, x + cw + lw + 12, y + 4, 48, name=unit_name)


def shadow_button(parent, name, caption, x, y, w=210, h=30, **props):
    p = bounds(x, y, w, h)
    p["Caption"] = caption
    p["OnClick"] = "=" + name + "Click"
    p.update(props)
    return parent.add(Obj(name, "TVrShadowButton", **p))


def power_button(parent, name, caption, x, y, w=80, h=30, **props):
    p = bounds(x, y, w, h)
    p["Caption"] = caption
    # Its own font: the button measures its caption whenever its font changes, which it cannot
    # do before its window exists.
    p["ParentFont"] = False
    p["Font__Name"] = "Tahoma"
    p["Font__Height"] = -11
    p.update(props)
    return parent.add(Obj(name, "TVrPowerButton", **p))


def button(parent, name, caption, x, y, w=70, h=25, cls="TButton"):
    return parent.add(Obj(name, cls, Caption=caption, OnClick="=" + name + "Click", **bounds(x, y, w, h)))


def spin(parent, name, x, y, w=90, decimals=0, value=None):
    p = bounds(x, y, w, 23)
    if decimals:
        p["Decimals"] = decimals
        p["IntegersOnly"] = False
        p["Increment"] = 0.01 if decimals > 1 else 0.1
    if value is not None:
        p["Value"] = value
    return parent.add(Obj(name, "TRzSpinEdit", **p))


def sheet(pc, name, caption, visible, enabled, index):
    return pc.add(Obj(name, "TsuiTabSheet", Caption=caption, TabVisible=visible, Enabled=enabled,
                      PageIndex=index, OnShow="=suiTabSheetShow"))


# ---------------------------------------------------------------------------------------------
# Image lists: 16x16 pictures drawn here, stored as the list's "Bitmap" (the count, then the
# colour strip and the mask strip as BMP data, each after its length; white in the mask is
# transparent).

def bmp24(rows):
    h, w = len(rows), len(rows[0])
    stride = (w * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        data += line + b"\0" * (stride - len(line))
    return (struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54) +
            struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0) + bytes(data))


def image_list_data(images):
    """images: 16x16 grids of (r, g, b) or None (transparent)."""
    colours = [[(0, 0, 0)] * (16 * len(images)) for _ in range(16)]
    mask = [[(255, 255, 255)] * (16 * len(images)) for _ in range(16)]
    for i, img in enumerate(images):
        for y in range(16):
            for x in range(16):
                if img[y][x] is not None:
                    colours[y][16 * i + x] = img[y][x]
                    mask[y][16 * i + x] = (0, 0, 0)
    c, m = bmp24(colours), bmp24(mask)
    blob = struct.pack("<I", len(images)) + struct.pack("<I", len(c)) + c + struct.pack("<I", len(m)) + m
    h = blob.hex().upper()
    return "={" + "\n".join(h[i:i + 64] for i in range(0, len(h), 64)) + "}"


def canvas():
    return [[None] * 16 for _ in range(16)]


def rect(img, x0, y0, x1, y1, colour):
    for y in range(y0, y1):
        for x in range(x0, x1):
            img[y][x] = colour


def relay_icon():  # a compensation relay: a panel with a capacitor
    img = canvas()
    rect(img, 1, 1, 15, 15, (40, 70, 150))
    rect(img, 2, 2, 14, 14, (220, 228, 245))
    rect(img, 7, 3, 9, 6, (40, 70, 150))
    rect(img, 4, 6, 12, 7, (40, 70, 150))
    rect(img, 4, 9, 12, 10, (40, 70, 150))
    rect(img, 7, 10, 9, 13, (40, 70, 150))
    return img


def analyser_icon():  # a network analyser: a screen with a sine wave
    img = canvas()
    rect(img, 1, 2, 15, 14, (30, 30, 30))
    rect(img, 2, 3, 14, 13, (10, 60, 20))
    for x in range(2, 14):
        y = int(round(8 - 3.5 * math.sin((x - 2) * 2 * math.pi / 12)))
        img[y][x] = (120, 255, 120)
    return img


def meter_icon():  # an electricity meter: a box with a dial and a counter
    img = canvas()
    rect(img, 2, 1, 14, 15, (90, 90, 90))
    rect(img, 3, 2, 13, 14, (235, 235, 225))
    rect(img, 4, 4, 12, 7, (20, 20, 20))
    for x in (5, 7, 9, 11):
        img[5][x] = (250, 250, 250)
    rect(img, 5, 9, 11, 12, (200, 40, 40))
    return img


def generic_icon(colour):
    img = canvas()
    rect(img, 3, 3, 13, 13, colour)
    return img


def tray_frame(n):  # an antenna sending n arcs
    img = canvas()
    rect(img, 7, 7, 9, 15, (40, 40, 40))
    rect(img, 6, 5, 10, 7, (200, 30, 30))
    for k in range(1, n + 1):
        r = 2 + 2 * k
        for a in range(-60, 61, 10):
            for side in (-1, 1):
                x = int(round(8 + side * r * math.sin(math.radians(90 + a))))
                y = int(round(6 - r * math.cos(math.radians(90 + a)) * 0 + a / 20.0))
                if 0 <= x < 16 and 0 <= y < 16:
                    img[y][x] = (30, 90, 200)
    return img


# ---------------------------------------------------------------------------------------------
def main_form():
    f = Obj("FrmAna", "TFrmAna", Left=0, Top=0, Width=1280, Height=800,
            Caption="Tavro GPRS Saya" + "ç", Color="=clBtnFace", Font__Name="Tahoma",
            Font__Height=-11, Menu="=MainMenu1", Position="=poScreenCenter", OnShow="=FormShow")

    # Menus.
    mm = f.add(Obj("MainMenu1", "TMainMenu"))
    cihaz = mm.add(Obj("Cihaz1", "TMenuItem", Caption="Cihaz"))
    cihaz.add(Obj("Haberlesme1", "TMenuItem", Caption="Haberlesme", Visible=False,
                  OnClick="=Haberlesme1Click"))
    cihaz.add(Obj("Veri1", "TMenuItem", Caption="Veri", Visible=False, OnClick="=Veri1Click"))
    mesaj = mm.add(Obj("Mesajlar1", "TMenuItem", Caption="Mesajlar"))
    mesaj.add(Obj("Oku1", "TMenuItem", Caption="Yeni Mesajları Oku", OnClick="=Oku1Click"))
    mm.add(Obj("AktifCihaz1", "TMenuItem", Caption="Aktif Cihaz: 0"))
    p1 = f.add(Obj("PopupMenu1", "TPopupMenu"))
    p1.add(Obj("A1", "TMenuItem", Caption="Aç", OnClick="=A1Click"))
    komp = p1.add(Obj("KompanzasyonTakibi1", "TMenuItem", Caption="Kompanzasyon Tabiki",
                      Enabled=False))
    komp.add(Obj("KritikSeviye1", "TMenuItem", Caption="Kritik Seviyedeki Cihazları Listele"))
    komp.add(Obj("CezaDurumu1", "TMenuItem", Caption="Ceza Durumundaki Cihazları Listele"))
    p1.add(Obj("MesajlarimiOku1", "TMenuItem", Caption="Mesajlarımı Oku"))
    p1.add(Obj("RedodaMesajGonder1", "TMenuItem", Caption="Redoda Mesaj Gönder", Enabled=False))
    p1.add(Obj("Kapat1", "TMenuItem", Caption="Kapat", OnClick="=Kapat1Click"))
    p2 = f.add(Obj("PopupMenu2", "TPopupMenu"))
    p2.add(Obj("Kapat2", "TMenuItem", Caption="Kapat", OnClick="=Kapat2Click"))

    # Non-visual components.
    f.add(Obj("Clientsoket", "TClientSocket", Port=17814, OnConnect="=ClientsoketConnect",
              OnDisconnect="=ClientsoketDisconnect", OnRead="=ClientsoketRead",
              OnError="=ClientsoketError"))
    # Device pictures by model (0 relay, 3 analyser, 4 meter) and the tray icon's animation.
    f.add(Obj("ImageList1", "TImageList", Bitmap=image_list_data(
        [relay_icon(), generic_icon((150, 150, 150)), generic_icon((150, 150, 150)),
         analyser_icon(), meter_icon()])))
    f.add(Obj("ImageList2", "TImageList", Bitmap=image_list_data([tray_frame(n) for n in range(4)])))
    f.add(Obj("RzTrayIcon1", "TRzTrayIcon", Animate=True, Interval=200, Icons="=ImageList2",
              PopupMenu="=PopupMenu2", Hint="Tavro GPRS Saya" + "ç"))
    f.add(Obj("TimerPing", "TTimer", Interval=60000, OnTimer="=TimerPingTimer"))
    f.add(Obj("Timer1", "TTimer", OnTimer="=Timer1Timer"))
    f.add(Obj("Timer2", "TTimer", OnTimer="=Timer2Timer"))
    f.add(Obj("Timer3", "TTimer", OnTimer="=Timer3Timer"))
    f.add(Obj("Timer4", "TTimer", Enabled=False, Interval=180000, OnTimer="=Timer4Timer"))

    # Tool bar with the activity lamp and the status text.
    tb = f.add(Obj("ToolBar1", "TToolBar", Align="=alTop", Height=30, ButtonHeight=22, Flat=True,
                   Indent=8))
    tb.add(Obj("Shape1", "TShape", Shape="=stCircle", Brush__Color="=clWhite", **bounds(8, 6, 20, 20)))
    tb.add(Obj("ToolSep1", "TToolButton", Style="=tbsSeparator", **bounds(28, 0, 10, 22)))
    tb.add(Obj("LblMesaj", "TLabel", Layout="=tlCenter", Caption="", Font__Color="=clNavy", Font__Style="=[fsBold]",
               **bounds(40, 9, 1200, 16)))

    # Status strip at the bottom: the last request.
    p26 = f.add(Obj("Panel26", "TPanel", Align="=alBottom", Height=26, BevelOuter="=bvLowered"))
    label(p26, "Son istek:", 8, 5, 70)
    p26.add(Obj("LblGiden", "TLabel", Caption="", Font__Color="=clMaroon",
                **bounds(84, 5, 900, 16)))

    # Device list at the left.
    p19 = f.add(Obj("Panel19", "TPanel", Align="=alLeft", Width=250, BevelOuter="=bvNone"))
    if os.path.exists(os.path.join(HERE, "..", "controls", "panels", "RzGroupBar.h")):
        p19.add(Obj("RzGroupBar1", "TRzGroupBar", Align="=alClient"))
    # The new-message link under the group bar: as wide as the panel, tall enough for its bold
    # caption, centred (hidden until a notice arrives; the bar then gives up its height).
    p19.add(Obj("RzURLLabel1", "TRzURLLabel", Align="=alBottom", Caption="Yeni mesajınız var.Okumak için tıklayın... ",
                Visible=False, Font__Style="=[fsBold]", OnClick="=RzURLLabel1Click",
                AutoSize=False, Alignment="=taCenter", Layout="=tlCenter",
                **bounds(0, 700, 250, 22)))

    # Heading of the shown device, the selected serial and the energy answer's time and dates.
    hd = f.add(Obj("PanelBaslik", "TPanel", Align="=alTop", Height=40, BevelOuter="=bvNone"))
    hd.add(Obj("Label2", "TLabel", Caption="", Font__Height=-16, Font__Style="=[fsBold]",
               Font__Color="=clNavy", **bounds(10, 11, 380, 20)))
    label(hd, "Seri No:", 392, 13, 56, right=True)
    hd.add(Obj("Edit111", "TEdit", Text="", OnChange="=Edit111Change", **bounds(452, 9, 100, 21)))
    label(hd, "Sorgu:", 560, 13, 48, right=True)
    hd.add(Obj("Edit4", "TEdit", Text="", ReadOnly=True, **bounds(612, 9, 70, 21)))
    label(hd, "İlk tarih:", 688, 13, 60, right=True)
    hd.add(Obj("Edit222", "TEdit", Text="", ReadOnly=True, **bounds(752, 9, 80, 21)))
    label(hd, "Son tarih:", 838, 13, 60, right=True)
    hd.add(Obj("Edit333", "TEdit", Text="", ReadOnly=True, **bounds(902, 9, 80, 21)))
    # Hidden state of the form: the shown address, the alternate server address and the copy
    # of the serial used by the gas tab.
    hd.add(Obj("Edit1", "TEdit", Text="1", Visible=False, **bounds(990, 9, 20, 21)))
    hd.add(Obj("Edit3", "TEdit", Text="", Visible=False, **bounds(990, 9, 20, 21)))
    hd.add(Obj("Edit5", "TEdit", Text="", Visible=False, OnChange="=Edit111Change",
               **bounds(990, 9, 20, 21)))

    pc = f.add(Obj("suiPageControl1", "TsuiPageControl", Align="=alClient", ActivePage="=suiTabSheet7"))
    analyser_tab(sheet(pc, "suiTabSheet1", "Analizör-Ani Değerler", False, False, 0))
    consumption_tab(sheet(pc, "suiTabSheet2", "Analizör-Tüketim Değerleri", False, False, 1))
    relay_tab(sheet(pc, "suiTabSheet3", "Aşırı Akım Rölesi", False, False, 2))
    harmonics_tab(sheet(pc, "suiTabSheet4", "Harmonikler", False, False, 3))
    capacitor_tab(sheet(pc, "suiTabSheet5", "Kondansatör Durumları", False, False, 4))
    settings_tab(sheet(pc, "suiTabSheet6", "Ayarlar", False, False, 5))
    meter_tab(sheet(pc, "suiTabSheet7", "Sayaç Okuma", True, True, 6))
    gas_tab(sheet(pc, "suiTabSheet8", "Doğal Gaz", False, False, 7))
    detail_tab(sheet(pc, "suiTabSheet10", "Sayaç Okuma Ayrıntı", True, False, 8))
    report_tab(f, sheet(pc, "suiTabSheet9", "Sayaç % lik Rapor", False, False, 9))
    return f


def analyser_tab(t):
    p7 = t.add(Obj("Panel7", "TPanel", Align="=alClient", BevelOuter="=bvNone"))
    t.add(Obj("Panel8", "TPanel", Align="=alClient", BevelOuter="=bvNone", Visible=False,
              Caption="Cihaz seçin"))
    p7.add(Obj("Label17", "TLabel", Caption="", Font__Style="=[fsBold]", **bounds(16, 6, 200, 16)))
    p7.add(Obj("Label76", "TLabel", Caption="Kapasitif enerji eksi yönde!", Visible=False,
               Font__Color="=clRed", Font__Style="=[fsBold]", **bounds(260, 6, 260, 16)))
    g = group(p7, "Gerilim ve Akım", 8, 26, 330, 250)
    for i, (v, a) in enumerate((("V1", "akm1"), ("V2", "akm2"), ("V3", "akm3"))):
        readout_row(g, "Faz %d gerilimi" % (i + 1), v, "V", 8, 20 + 30 * i)
        readout_row(g, "Faz %d akımı" % (i + 1), a, "A", 8, 130 + 30 * i)
    g2 = group(p7, "Fazlar arası gerilim", 8, 282, 330, 110)
    for i, (n, u, c) in enumerate((("L12", "Lv12", "L1-L2"), ("L23", "lv23", "L2-L3"),
                                   ("L31", "lv31", "L3-L1"))):
        readout_row(g2, c, n, "V", 8, 20 + 28 * i, unit_name=u)

    # Powers by phase: a grid of six quantities by three phases.
    g3 = group(p7, "Güçler", 346, 26, 660, 150)
    cols = (("Aktif (kW)", ("kW1", "Kw2", "kW3")), ("Reaktif (kVAr)", ("kr1", "kr2", "kr3")),
            ("Cos", ("Cos1", "Cos2", "Cos3")), ("Pf", ("Pf1", "Pf2", "Pf3")),
            ("Görünür (kVA)", ("KVA1", "KVA2", "KVA3")), ("Eksi kW", ("kW1n", "kw2n", "kw3n")))
    # Eight cells each: a signed power up to "-999,999".
    for c, (caption, names) in enumerate(cols):
        label(g3, caption, 56 + 100 * c, 18, 96)
        for r, n in enumerate(names):
            led(g3, n, 56 + 100 * c, 38 + 34 * r, 98)
    for r in range(3):
        label(g3, "Faz %d" % (r + 1), 8, 42 + 34 * r, 44)

    g4 = group(p7, "Toplam enerji ve güç faktörü", 346, 182, 660, 130)
    for i, (n, c) in enumerate((("EW", "Toplam kW"), ("EWP", "kW (+)"), ("EWN", "kW (-)"))):
        readout_row(g4, c, n, None, 4, 20 + 34 * i, cw=80, lw=110)
    for i, (n, c) in enumerate((("ERL", "kVAr (ind.)"), ("ERC", "kVAr (kap.)"), ("ER", "kVAr"))):
        readout_row(g4, c, n, None, 210, 20 + 34 * i, cw=80, lw=110)
    label(g4, "Cos toplam:", 420, 24, 80, right=True)
    g4.add(Obj("CosE", "TLabel", Caption="0.000", Font__Style="=[fsBold]", **bounds(504, 24, 60, 16)))
    label(g4, "Pf toplam:", 420, 50, 80, right=True)
    g4.add(Obj("PFE", "TLabel", Caption="0.000", Font__Style="=[fsBold]", **bounds(504, 50, 60, 16)))
    label(g4, "Frekans (Hz):", 420, 76, 80, right=True)
    g4.add(Obj("Fr", "TLabel", Caption="00.0", Font__Style="=[fsBold]", **bounds(504, 76, 60, 16)))
    # The cos phi meter is narrow: a steep arc and three labels (-100, 0, 100) keep its scale
    # readable inside its frame.
    g4.add(Obj("VrMeter2", "TVrMeter", MinValue=-100, MaxValue=100, Angle=60, Labels=2,
               **bounds(566, 14, 88, 100)))

    g5 = group(p7, "Girişler", 346, 318, 330, 110)
    lamps = ("Shape9", "Shape2", "Shape3", "Shape4", "Shape5", "Shape6", "Shape7", "Shape8")
    for i, s in enumerate(lamps):
        x, y = 12 + 80 * (i % 4), 24 + 40 * (i // 4)
        g5.add(Obj(s, "TShape", Shape="=stCircle", Brush__Color="=clGray", **bounds(x, y, 18, 18)))
        label(g5, "İnput %d" % (i + 1), x + 22, y + 2, 52)
    g5.add(Obj("chkinpuuyari", "TCheckBox", Caption="İnput değerleri değiştiğinde uyarı ver.",
               Visible=False, **bounds(12, 86, 300, 17)))

    p30 = p7.add(Obj("Panel30", "TPanel", Caption="", BevelOuter="=bvLowered", Visible=False,
                     **bounds(684, 318, 322, 110)))
    label(p30, "İki röle", 8, 6, 100, Font__Style="=[fsBold]")
    power_button(p30, "VrPowerButton1", "Röle 1", 8, 28, 96, 34)
    power_button(p30, "VrPowerButton2", "Röle 2", 112, 28, 96, 34)
    shadow_button(p30, "VrShadowButton4", "Röleleri Çek", 8, 70, 200, 30)

    g6 = group(p7, "Sekiz çıkış", 8, 398, 330, 160)
    for i in range(8):
        power_button(g6, "c4%d%d" % (i + 1, i + 1), "Ç%d" % (i + 1), 10 + 78 * (i % 4),
                     22 + 42 * (i // 4), 70, 34)
    shadow_button(g6, "VrShadowButton10", "Röleleri Çek", 10, 112, 220, 30)


def consumption_tab(t):
    g = group(t, "Faz tüketimleri", 8, 8, 560, 150)
    label(g, "Aktif (kWh)", 70, 18, 150)
    label(g, "İndüktif (kVArLh)", 230, 18, 150)
    label(g, "Kapasitif (kVArCh)", 390, 18, 150)
    for r in range(3):
        label(g, "Faz %d" % (r + 1), 12, 42 + 34 * r, 50)
        led(g, ("kWh1", "kwh2", "kwh3")[r], 70, 38 + 34 * r, 150)
        led(g, "kVArLh%d" % (r + 1), 230, 38 + 34 * r, 150)
        led(g, "kVArCh%d" % (r + 1), 390, 38 + 34 * r, 150)
    g2 = group(t, "Toplamlar", 8, 166, 560, 150)
    readout_row(g2, "Toplam aktif", "Ewh", "kWh", 8, 22, cw=120, lw=150)
    readout_row(g2, "Toplam indüktif", "Elh", "kVArLh", 8, 56, cw=120, lw=150)
    readout_row(g2, "Toplam kapasitif", "ECh", "kVArCh", 8, 90, cw=120, lw=150)
    label(g2, "İnd. oran %:", 350, 60, 80, right=True)
    g2.add(Obj("Toplamindoran", "TLabel", Caption="0", Font__Style="=[fsBold]", **bounds(436, 60, 80, 16)))
    label(g2, "Kap. oran %:", 350, 94, 80, right=True)
    g2.add(Obj("Toplamkaporan", "TLabel", Caption="0", Font__Style="=[fsBold]", **bounds(436, 94, 80, 16)))
    g3 = group(t, "Sayacın son değerleri", 576, 8, 430, 150)
    # The meter's last readings start at 0: the refresh adds the device's energy to them.
    readout_row(g3, "Aktif", "SayacAktif", "kWh", 8, 24, start="0")
    readout_row(g3, "İndüktif", "Sayacind", "kVArLh", 8, 58, start="0")
    readout_row(g3, "Kapasitif", "SayacKap", "kVArCh", 8, 92, start="0")
    shadow_button(t, "VrShadowButton8", "Enerji Değerlerini İste", 576, 170, 240, 32)

    g4 = group(t, "İki tarih arası oranlar", 8, 324, 998, 250)
    label(g4, "İlk tarih:", 12, 28, 70, right=True)
    g4.add(Obj("DateTimePicker1", "TDateTimePicker", **bounds(88, 24, 110, 22)))
    label(g4, "Son tarih:", 206, 28, 70, right=True)
    g4.add(Obj("DateTimePicker2", "TDateTimePicker", **bounds(282, 24, 110, 22)))
    shadow_button(g4, "VrShadowButton9", "İki Tarih Arası Oranları Hesapla", 410, 20, 300, 30)
    label(g4, "İlk tarihte", 130, 62, 130)
    label(g4, "Son tarihte", 270, 62, 130)
    for r, (a, b, c) in enumerate((("ak1", "ak2", "Aktif (kWh)"), ("in1", "in2", "İndüktif"),
                                   ("kap1", "kap2", "Kapasitif"))):
        label(g4, c, 12, 86 + 34 * r, 110, right=True)
        led(g4, a, 130, 82 + 34 * r, 130)
        led(g4, b, 270, 82 + 34 * r, 130)
    label(g4, "İndüktif oran %", 430, 90, 110, right=True)
    led(g4, "indoran", 546, 86, 110)
    g4.add(Obj("inddurum", "TLabel", Caption="", Font__Style="=[fsBold]", Font__Height=-14,
               **bounds(666, 90, 120, 18)))
    label(g4, "Kapasitif oran %", 430, 124, 110, right=True)
    led(g4, "kaporan", 546, 120, 110)
    g4.add(Obj("Kapdurum", "TLabel", Caption="", Font__Style="=[fsBold]", Font__Height=-14,
               **bounds(666, 124, 120, 18)))


def relay_tab(t):
    g = group(t, "Akımlar", 8, 8, 420, 170)
    for i, (n, c) in enumerate((("akim1", "Faz 1"), ("akim2", "Faz 2"), ("akim3", "Faz 3"),
                                ("akimt", "Toprak"))):
        readout_row(g, c, n, "A", 8, 22 + 34 * i)
    g2 = group(t, "Röle", 436, 8, 420, 170)
    readout_row(g2, "Seri no", "Sno", None, 8, 22, lw=150)
    readout_row(g2, "Tarih", "Trh", None, 8, 56, lw=150)
    readout_row(g2, "Saat", "Saat", None, 8, 90, lw=150)
    g3 = group(t, "Çıkışlar", 8, 186, 848, 110)
    for i in range(3):
        power_button(g3, "role%d" % (i + 1), "Röle %d" % (i + 1), 12 + 110 * i, 24, 100, 34)
    shadow_button(g3, "VrShadowButton1", "Röleleri Çek", 360, 24, 200, 32)
    shadow_button(g3, "VrShadowButton2", "Değerleri Oku", 580, 24, 200, 32)


def harmonics_tab(t):
    # Per phase: the waveform, its request button, then the voltage and the current spectrum
    # each with its harmonic number selector and amplitude edit beneath it.
    specs = ((1, "SpinEdit2", "EditH22", "SpinEdit1", "EditH2"),
             (2, "SpinEdit3", "EditH11", "SpinEdit4", "EditH12"),
             (3, "SpinEdit5", "EditH31", "SpinEdit6", "EditH32"))
    for i, (phase, sv, ev, si, ei) in enumerate(specs):
        x = 8 + 332 * i
        g = group(t, "Faz %d" % phase, x, 8, 324, 580)
        g.add(Obj("Image%d" % phase, "TImage", **bounds(34, 20, 256, 240)))
        shadow_button(g, "VrShadowButton%d" % (4 + phase), "Faz%d Harmonik İste" % phase, 34, 266, 256, 28)
        rows = (("Gerilim harmoniği:", sv, ev, 302), ("Akım harmoniği:", si, ei, 442))
        for k, (caption, spin, edit, y) in enumerate(rows):
            g.add(Obj("Image%d" % (2 + 2 * phase + k), "TImage", **bounds(34, y, 256, 100)))
            label(g, caption, 8, y + 110, 100, right=True)
            g.add(Obj(spin, "TSpinEdit", MinValue=1, MaxValue=31, Value=1, OnChange="=%sChange" % spin,
                      **bounds(112, y + 106, 56, 22)))
            # Wide enough for a 17-digit amplitude.
            g.add(Obj(edit, "TEdit", Text="", **bounds(174, y + 106, 140, 21)))
    # The phases' analyses, run by the reply dispatcher; never clicked by the operator.
    for phase in (1, 2, 3):
        t.add(Obj("Button%d" % (phase + 1), "TButton", Caption="", Visible=False,
                  OnClick="=Button%dClick" % (phase + 1), **bounds(8, 596, 20, 20)))


def capacitor_tab(t):
    # Two columns of two groups; each group has six stages in rows: the stage picture, its
    # power, its four phase boxes and its switch.
    letters = "ABCE"
    switch_row = ("C1%d", "c2%d", "c3%d", "c4%d")
    for gi in range(4):
        x = 8 + 500 * (gi // 2)
        y = 4 + 268 * (gi % 2)
        g = group(t, "Grup %d" % (gi + 1), x, y, 492, 262)
        label(g, "Güç (kVAr)", 50, 16, 90)
        label(g, "Faz", 200, 16, 160)
        label(g, "Anahtar", 404, 16, 80)
        for s in range(6):
            ry = 34 + 37 * s
            stage = gi * 6 + s + 1
            g.add(Obj("F%d%d" % (gi + 1, s + 1), "TImage", **bounds(10, ry, 32, 32)))
            led(g, "C%s%d" % (letters[gi], s + 1), 50, ry + 4, 110)
            for k, ph in enumerate(("R", "S", "T", "RST")):
                g.add(Obj("C%dCHK_%s" % (stage, ph), "TsuiCheckBox", Caption=ph,
                          **bounds(170 + 52 * k, ry + 7, 50, 17)))
            label(g, "%d" % stage, 380, ry + 8, 20)
            power_button(g, switch_row[gi] % (s + 1), "", 404, ry + 2, 70, 30)
    button(t, "BitBtn1", "Kondansatörleri Devreye Al-Çıkar", 8, 544, 300, 28, cls="TBitBtn")
    button(t, "BitBtn2", "Kondansatör Durumlarını Oku", 320, 544, 260, 28, cls="TBitBtn")


def settings_tab(t):
    g = group(t, "Ayarlar", 8, 8, 560, 520)
    rows = (
        ("Gerilim trafo oranı (VC)", "VC", 0, None),
        ("Akım trafo oranı (CT)", "CT", 0, ("Button9", "Gönder")),
        ("İlk kVA 1", "ilkkva1", 3, ("Button17", "Set")),
        ("İlk kVA 3", "ilkkva3", 3, ("Button13", "Set")),
        ("Alma süresi 1 (s)", "Alma1", 0, None),
        ("Çıkma süresi 1 (s)", "Cikma1", 0, None),
        ("Alma süresi 2 (s)", "alma2", 0, None),
        ("Çıkma süresi 2 (s)", "cikma2", 0, ("Button10", "Gönder")),
        ("Bank adedi 1", "Bank1", 0, None),
        ("Bank adedi 3", "Bank3", 0, None),
        ("Mod 1", "Mod1", 0, None),
        ("Mod 3", "mod3", 0, ("Button11", "Gönder")),
        ("Cos min 1", "cosmin1", 3, ("Button12", "Set")),
        ("Cos max 1", "cosmax1", 3, ("Button14", "Set")),
        ("Cos min 3", "cosmin3", 3, ("Button15", "Set")),
        ("Cos max 3", "cosmax3", 3, ("Button16", "Set")),
    )
    for i, (caption, name, dec, btn) in enumerate(rows):
        y = 22 + 28 * i
        label(g, caption, 8, y + 4, 180, right=True)
        spin(g, name, 196, y, 110, dec)
        if btn:
            button(g, btn[0], btn[1], 316, y, 70, 24)
    button(g, "Button6", "Set", 392, 22 + 28 * 3, 70, 24)
    y = 22 + 28 * len(rows) + 4
    g.add(Obj("RadioManual", "TRadioButton", Caption="Manuel", Checked=True, **bounds(196, y, 80, 17)))
    g.add(Obj("Radiooto", "TRadioButton", Caption="Otomatik", **bounds(280, y, 80, 17)))
    button(g, "konmodgonder", "Gonder", 392, y - 4, 70, 24)

    r = group(t, "Okunan Değerler", 576, 8, 430, 440)
    r.add(Obj("CT1", "TEdit", Text="", Visible=False, **bounds(300, 20, 60, 21)))
    vals = (("Gerilim trafo oranı", "LBLVT"), ("Akım trafo oranı", "LBLCT"),
            ("Alma süresi 1", "LBLALMASURE1"), ("Çıkma süresi 1", "LBLCIKMASURE1"),
            ("Alma süresi 2", "LBLALMASURE2"), ("Çıkma süresi 2", "LBLCIKMASURE2"),
            ("Bank adedi 1", "LBLBANK1"), ("Bank adedi 2", "LBLBANK2"), ("Mod 1", "LBLMOD1"),
            ("Mod 2", "LBLMOD2"), ("İlk kVA 1", "LBLILKKVA1"), ("İlk kVA 3", "LBLILKKVA3"),
            ("Cos min 1", "LBLCOSMIN1"), ("Cos max 1", "LBLCOSMAX1"), ("Cos min 3", "LBLCOSMIN3"),
            ("Cos max 3", "LBLCOSMAX3"), ("Manuel", "lblmanual"), ("Otomatik", "lbloto"))
    for i, (caption, name) in enumerate(vals):
        y = 22 + 22 * i
        label(r, caption + ":", 8, y, 160, right=True)
        r.add(Obj(name, "TLabel", Caption="-", Font__Style="=[fsBold]", **bounds(176, y, 120, 16)))
    shadow_button(t, "VrShadowButton3", "Sabit Değerleri Yaz", 576, 456, 210, 30)
    button(t, "sabitoku", "Değerleri Oku", 796, 456, 100, 30)
    button(t, "btnreset", "Reset", 906, 456, 100, 30)


def meter_tab(t):
    g = group(t, "Sayaç değerleri", 8, 8, 470, 290)
    readout_row(g, "Seri no", "Sayacserino", None, 8, 22, cw=120, lw=150)
    for i, (n, c) in enumerate((("Rzsycakttop", "Aktif toplam"), ("Rzsycindtop", "İndüktif toplam"),
                                ("Rzsyckaptop", "Kapasitif toplam"), ("RzsycT1", "Aktif T1"),
                                ("RzsycT2", "Aktif T2"), ("RzsycT3", "Aktif T3"))):
        readout_row(g, c, n, ("kWh", "kVArh", "kVArh", "kWh", "kWh", "kWh")[i], 8, 56 + 32 * i,
                    cw=120, lw=150)
    g.add(Obj("LblIndDurumCaption", "TLabel", Caption="İnd. %", Visible=False, **bounds(340, 60, 60, 16)))
    led(g, "RzLEDinddurum", 340, 78, 110, Visible=False)
    g.add(Obj("LblKapDurumCaption", "TLabel", Caption="Kap. %", Visible=False, **bounds(340, 108, 60, 16)))
    led(g, "RzLEDkapdurum", 340, 126, 110, Visible=False)
    shadow_button(t, "VrShadowButton11", "Sayaç Oku", 8, 306, 200, 32)
    shadow_button(t, "VrShadowButton13", "Tedaş Okuma", 220, 306, 200, 32)
    label(t, "Okunan Veriler", 490, 8, 200, Font__Style="=[fsBold]")
    t.add(Obj("Memo3", "TMemo", ScrollBars="=ssVertical", ReadOnly=True, **bounds(490, 28, 516, 310)))

    g2 = group(t, "Tarih arası oranlar", 8, 346, 998, 230)
    label(g2, "İlk tarih:", 12, 28, 70, right=True)
    g2.add(Obj("dtsycilktarih", "TDateTimePicker", **bounds(88, 24, 110, 22)))
    label(g2, "Son tarih:", 206, 28, 70, right=True)
    g2.add(Obj("dtsycsontarih", "TDateTimePicker", **bounds(282, 24, 110, 22)))
    shadow_button(g2, "VrShadowButton12", "Tarih Arası Oranları Hesapla", 410, 20, 300, 30)
    label(g2, "İlk tarihte", 130, 62, 130)
    label(g2, "Son tarihte", 270, 62, 130)
    for r, (a, b, c) in enumerate((("RzLEDak1", "RzLEDak2", "Aktif (kWh)"),
                                   ("RzLEDin1", "RzLEDin2", "İndüktif"),
                                   ("RzLEDkap1", "RzLEDkap2", "Kapasitif"))):
        label(g2, c, 12, 86 + 34 * r, 110, right=True)
        led(g2, a, 130, 82 + 34 * r, 130)
        led(g2, b, 270, 82 + 34 * r, 130)
    label(g2, "İndüktif oran %", 430, 90, 110, right=True)
    led(g2, "RzLEDsycinoran", 546, 86, 110)
    g2.add(Obj("lblsycindurum", "TLabel", Caption="", Font__Style="=[fsBold]", Font__Height=-14,
               **bounds(666, 90, 120, 18)))
    label(g2, "Kapasitif oran %", 430, 124, 110, right=True)
    led(g2, "RzLEDsyckaporan", 546, 120, 110)
    g2.add(Obj("lblsyckapdurum", "TLabel", Caption="", Font__Style="=[fsBold]", Font__Height=-14,
               **bounds(666, 124, 120, 18)))


def gas_tab(t):
    g = group(t, "Komut", 8, 8, 420, 230)
    for i, (n, c, v) in enumerate((("komut1", "Komut", "1"), ("adr1", "Adres", "64"),
                                   ("b11", "Bayt 1", "1"), ("b22", "Bayt 2", "1"),
                                   ("b33", "Bayt 3", "1"))):
        label(g, c + ":", 8, 26 + 30 * i, 100, right=True)
        g.add(Obj(n, "TEdit", Text=v, **bounds(114, 22 + 30 * i, 100, 21)))
    shadow_button(g, "vrbuttondgkomut", "Komut İşle", 230, 22, 170, 32)
    g2 = group(t, "Motorlar", 436, 8, 420, 130)
    for i in range(2):
        label(g2, "Motor %d" % (i + 1), 12, 32 + 44 * i, 60)
        power_button(g2, "Motor%dstart" % (i + 1), "Start", 80, 22 + 44 * i, 100, 34,
                     OnClick="=Motor%dstartClick" % (i + 1))
        power_button(g2, "Motor%dstop" % (i + 1), "Stop", 190, 22 + 44 * i, 100, 34,
                     OnClick="=Motor%dstopClick" % (i + 1))


def detail_tab(t):
    # The tariff read-outs take nine cells ("010000.12").
    g = group(t, "Enerji", 8, 8, 560, 200)
    label(g, "Toplam", 60, 18, 100)
    for c, txt in enumerate(("T1", "T2", "T3")):
        label(g, txt, 180 + 124 * c, 18, 100)
    rows = (("Aktif", "tplaktif", ("t1ak", "t2ak", "t3ak")),
            ("İndüktif", "tplinduktif", ("t1ind", "t2ind", "t3ind")),
            ("Kapasitif", "tplkapasitif", ("t1kap", "t2kap", "t3kap")))
    for r, (c, tot, ts) in enumerate(rows):
        label(g, c, 4, 44 + 34 * r, 52, right=True)
        led(g, tot, 60, 40 + 34 * r, 110)
        for k, n in enumerate(ts):
            led(g, n, 180 + 124 * k, 40 + 34 * r, 116)
    label(g, "İnd. %:", 4, 150, 52, right=True)
    led(g, "indyuzde", 60, 146, 110)
    label(g, "Kap. %:", 180, 150, 52, right=True)
    led(g, "kapyuzde", 238, 146, 110)

    g2 = group(t, "Sayaç bilgileri", 8, 214, 520, 360)
    items = (("Saat", "sycsaat"), ("Tarih", "syctarih"), ("Gün", "sycgun"),
             ("Üretim tarihi", "uretimtarihi"), ("Kalibrasyon tarihi", "kalibtarihi"),
             ("Tarife değişim tarihi", "tarifedegistarihi"), ("Gövde açılma", "govdetarihi"),
             ("Klemens açılma", "klemenstarihi"), ("Klemens açılma adedi", "klemesacilmaadedi"),
             ("En yüksek ölçü süresi", "enyuksekolcu"))
    for i, (c, n) in enumerate(items):
        readout_row(g2, c, n, None, 8, 20 + 33 * i, cw=150, lw=190)
    g3 = group(t, "Olaylar", 576, 8, 430, 300)
    items = (("Demand sıfırlama", "demansifilanma"), ("Pil durumu", "pildurumu"),
             ("Üç faz kesilme", "ucfazbirdenkesilme"), ("Faz 1 kesilme", "faz1kesilme"),
             ("Faz 2 kesilme", "faz2kesilme"), ("Faz 3 kesilme", "faz3kesilme"),
             ("Gerilim uyarı", "gerilimuyari"), ("Akım uyarı", "akimuyari"))
    for i, (c, n) in enumerate(items):
        readout_row(g3, c, n, None, 8, 20 + 33 * i, cw=150, lw=150)
    shadow_button(t, "VrShadowButton15", "Sayaç Oku", 576, 316, 200, 32)
    shadow_button(t, "VrShadowButton16", "Tedaş Okuma", 788, 316, 200, 32)
    label(t, "Okunan Veriler", 576, 356, 200, Font__Style="=[fsBold]")
    t.add(Obj("Memo5", "TMemo", ScrollBars="=ssVertical", ReadOnly=True, **bounds(576, 376, 430, 200)))


# The report query, five lines as the form stores them.
REPORT_SQL = [
    "select *,sayacokuma.ak-sayacfaturaendeks.ak as aktif,sayacokuma.ind-sayacfaturaendeks.ind as induktif,"
    "sayacokuma.kap-sayacfaturaendeks.kap as kapasitif, (sayacokuma.ind-sayacfaturaendeks.ind)/(CASE WHEN "
    "(sayacokuma.ak-sayacfaturaendeks.ak) = 0 THEN 1 ELSE (sayacokuma.ak-sayacfaturaendeks.ak) END) as indoran, "
    "(sayacokuma.kap-sayacfaturaendeks.kap)/(CASE WHEN (sayacokuma.ak-sayacfaturaendeks.ak) = 0 THEN 1 ELSE "
    "(sayacokuma.ak-sayacfaturaendeks.ak) END) as kaporan,(case when(sayacokuma.kap-sayacfaturaendeks.kap)/"
    "(CASE WHEN (sayacokuma.ak-sayacfaturaendeks.ak) = 0 THEN 1 ELSE (sayacokuma.ak-sayacfaturaendeks.ak) END)"
    ">=(select KAPSMSSINIR  from ayarlar ) then 1 else 0 end) as kapceza,(case when "
    "(sayacokuma.ind-sayacfaturaendeks.ind)/(CASE WHEN (sayacokuma.ak-sayacfaturaendeks.ak) = 0 THEN 1 ELSE "
    "(sayacokuma.ak-sayacfaturaendeks.ak) END)>=(select INDSMSSINIR from ayarlar) then 1 else 0 end)as indceza"
    "   from cihazlar left join",
    "(select sayacserino,max(tarih) as t, max(saat) as s, max(aktiftoplam) as ak, max(induktiftoplam) as ind, "
    "max(kapasitiftoplam) as kap from  sayacfaturaendeks where id in(select max(id) from sayacfaturaendeks "
    "group by sayacserino) group by sayacserino   )",
    " sayacfaturaendeks on sayacfaturaendeks.sayacserino=cihazlar.serino",
    "left join (select sayacserino,max(tarih) as t, max(saat) as s, max(aktiftoplam) as ak, "
    "max(induktiftoplam) as ind, max(kapasitiftoplam) as kap from sayacokuma where id in(select max(id) from "
    "sayacokuma group by sayacserino) group by sayacserino)",
    " sayacokuma on sayacokuma.sayacserino=cihazlar.serino ",
]


# The report view's columns: name (after the view's), caption, field, editor, width.
REPORT_COLUMNS = [
    ("sayacserino", "Sayac Serino", "serino", None, 86),
    ("firma", "Tesis", "firma", None, 66),
    ("sycinduktif", "İnd%", "indoran", "currency", 46),
    ("syckapasitif", "Kap%", "kaporan", "currency", 50),
    ("minakt", "Ft Aktif", "ak", "currency", 58),
    ("maxakt", "Son Aktif", "ak_1", "currency", 66),
    ("aktfark", "Aktif Tük.", "aktif_1", "currency", 70),
    ("minind", "Ft İnd", "ind", "currency", 52),
    ("maxind", "Son İnd", "ind_1", "currency", 60),
    ("indfark", "İnd Tük.", "induktif", "currency", 63),
    ("minkap", "Ft Kap", "kap", "currency", 55),
    ("maxkap", "Son Kap", "kap_1", "currency", 64),
    ("kapfark", "Kap Tük.", "kapasitif", "currency", 59),
    ("DBColumn1", "Ft Tarih", "t", None, 54),
    ("DBColumn2", "Sontarih", "t_1", None, 62),
    ("DBColumn3", "Ft Saat", "s", "time", 53),
    ("DBColumn4", "Sonsaat", "s_1", "time", 62),
]


def report_tab(f, t):
    # The connection as the form stores it; the client points it at the configured or the
    # embedded database before the first query.
    f.add(Obj("QKavrimostenaServer", "TADOConnection", ConnectionString=(
        "Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;"
        "Initial Catalog=KavrimostenaServer17817;Data Source=.\\SQLEXPRESS;Use Procedure for Prepare=1;"
        "Auto Translate=True;Packet Size=4096;Use Encryption for Data=False;"
        "Tag with column collation when possible=False"), LoginPrompt=False))
    f.add(Obj("qsayacendeks", "TADOQuery", Connection="=QKavrimostenaServer", SQL__Strings=REPORT_SQL))
    f.add(Obj("dssayacendeks", "TDataSource", DataSet="=qsayacendeks"))
    # The printer and its grid report link with the report's page, margins, scale and fonts.
    printer = f.add(Obj("printer", "TdxComponentPrinter", CurrentLink="=printerLink3"))
    link = dict(Caption="New Report", Component="=cxGrid2", IsCurrentLink=True,
                PrinterPage__DMPaper=1, PrinterPage__FitToPagesByTall=1,
                PrinterPage__FitToPagesByWide=1, PrinterPage__Footer=6350,
                PrinterPage__Header=6350)
    for side in ("Left", "Top", "Right", "Bottom"):
        link["PrinterPage__Margins__" + side] = 12700
    for side in ("Left", "Top", "Right", "Bottom"):
        link["PrinterPage__MinMargins__" + side] = 0
    link["PrinterPage__Orientation"] = "=poPortrait"

    def font(prefix, name, height, colour, bold):
        return {prefix + "Font__Charset": 1, prefix + "Font__Color": "=" + colour,
                prefix + "Font__Height": -height, prefix + "Font__Name": name,
                prefix + "Font__Pitch": "=fpDefault",
                prefix + "Font__Style": "=[fsBold]" if bold else "=[]"}
    link.update(font("PrinterPage__PageFooter__", "Tahoma", 11, "clWindowText", False))
    link.update(font("PrinterPage__PageHeader__", "Tahoma", 11, "clWindowText", False))
    link.update(PrinterPage__PageOrder="=poOverThenDown", PrinterPage__PageSize__X=215900,
                PrinterPage__PageSize__Y=279400, PrinterPage__PaperSource=7,
                PrinterPage__ScaleFactor=100, PrinterPage__ScaleMode="=smFit",
                PrinterPage___dxMeasurementUnits_=2, PrinterPage___dxLastMU_=2)
    link.update(font("ReportTitle__", "Times New Roman", 19, "clBlack", True))
    link["ShrinkToPageWidth"] = True
    link.update(font("", "Times New Roman", 11, "clBlack", False))
    link["BuiltInReportLink"] = False
    printer.add(Obj("printerLink3", "TdxGridReportLink", **link))
    # The button panel along the top, the grid under it.
    p = t.add(Obj("Panel9", "TPanel", Align="=alTop", Height=44, Caption="Rapor",
                  Alignment="=taLeftJustify", BevelOuter="=bvNone"))
    for i, (n, c) in enumerate((("suiButton3", "Raporla"), ("suiButton4", "Yazdır"),
                                ("suiButton9", "Excel Export"))):
        props = dict(Caption=c, **bounds(60 + 112 * i, 8, 104, 28))
        props["OnClick"] = "=" + n + "Click"
        p.add(Obj(n, "TsuiButton", **props))
    # The grid: the dataset table view with the report's columns and its colouring handler, and
    # the level that shows it.
    grid = t.add(Obj("cxGrid2", "TcxGrid", Align="=alClient", LookAndFeel__NativeStyle=True))
    view = grid.add(Obj("cxGridDBTableView1", "TcxGridDBTableView",
                        DataController__DataSource="=dssayacendeks",
                        DataController__Filter__AutoDataSetFilter=True,
                        OnCustomDrawCell="=cxGridDBTableView1CustomDrawCell",
                        OptionsData__Deleting=False, OptionsData__Editing=False,
                        OptionsData__Inserting=False, OptionsView__GroupFooters="=gfAlwaysVisible"))
    for name, caption, field, editor, width in REPORT_COLUMNS:
        props = dict(Caption=caption)
        if name == "firma":
            props["SortOrder"] = "=soAscending"
        if editor == "currency":
            props.update(PropertiesClassName="TcxCurrencyEditProperties",
                         Properties__DisplayFormat="#,##0.###")
        elif editor == "time":
            props["PropertiesClassName"] = "TcxTimeEditProperties"
        props.update(Width=width, DataBinding__FieldName=field)
        view.add(Obj("cxGridDBTableView1" + name, "TcxGridDBColumn", **props))
    grid.add(Obj("cxGridLevel1", "TcxGridLevel", GridView="=cxGridDBTableView1"))


def main():
    out = []
    main_form().write(out)
    with open(OUT, "w", encoding="ascii") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
