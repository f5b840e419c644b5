object PanelsGallery: TForm
  Left = 30
  Top = 30
  BorderStyle = bsNone
  ClientHeight = 300
  ClientWidth = 420
  Color = clBtnFace
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'DejaVu Sans'
  object RzPanel1: TRzPanel
    Left = 8
    Top = 8
    Width = 200
    Height = 90
    BorderOuter = fsLowered
    BorderInner = fsPopup
    BevelWidth = 3
    BorderWidth = 2
    BorderColor = 6697728
    BorderHighlight = 16764057
    BorderShadow = clSilver
    Caption = 'Framed panel'
    Color = 16777164
    ShowGrid = True
    GridColor = clSilver
    AlignmentVertical = avTop
    TextMargin = 4
    object RzSpinEdit1: TRzSpinEdit
      Left = 16
      Top = 40
      Width = 70
      Height = 21
      AllowKeyEdit = True
      Min = 1.000000000000000000
      Max = 100.000000000000000000
      Value = 42.000000000000000000
    end
    object RzControlButton1: TRzControlButton
      Left = 120
      Top = 40
      Width = 21
      Height = 21
      Style = cbsDropDown
    end
    object RzControlButton2: TRzControlButton
      Left = 150
      Top = 40
      Width = 21
      Height = 21
      Style = cbsRight
    end
  end
  object RzPanel2: TRzPanel
    Left = 216
    Top = 8
    Width = 196
    Height = 90
    BorderOuter = fsFlatRounded
    Caption = 'Gradient'
    UseGradients = True
    GradientColorStart = clWhite
    GradientColorStop = clSkyBlue
    GradientDirection = gdVerticalEnd
    object RzLabel1: TRzLabel
      Left = 8
      Top = 8
      Width = 120
      Height = 20
      AutoSize = False
      Caption = 'Shadowed text'
      Font.Color = clNavy
      Font.Height = -13
      Font.Name = 'DejaVu Sans'
      ParentFont = False
      Transparent = True
      TextStyle = tsShadow
    end
    object RzLabel2: TRzLabel
      Left = 140
      Top = 6
      Width = 48
      Height = 78
      AutoSize = False
      Caption = 'Turned'
      Angle = 90
      Alignment = taCenter
      Transparent = True
    end
    object RzLabel3: TRzLabel
      Left = 8
      Top = 34
      Width = 120
      Height = 20
      AutoSize = False
      Caption = 'Raised text'
      Transparent = True
      TextStyle = tsRaised
    end
  end
  object RzListBox1: TRzListBox
    Left = 8
    Top = 106
    Width = 200
    Height = 150
    ItemHeight = 15
    Items.Strings = (
      '//Today'
      'Alarm: phase L1 over 250 V'
      'Meter read'
      '//Yesterday'
      'Connection restored'
      'Relay 3 switched'
      '/not a group')
    ShowGroups = True
    FrameVisible = True
    FramingPreference = fpCustomFraming
  end
  object RzProgressBar1: TRzProgressBar
    Left = 216
    Top = 106
    Width = 196
    Height = 24
    Percent = 45
    Font.Name = 'DejaVu Sans'
  end
  object RzProgressBar2: TRzProgressBar
    Left = 216
    Top = 138
    Width = 196
    Height = 10
    BackColor = 16768477
    BarColor = clNavy
    BarStyle = bsLED
    BorderColor = 16768477
    BorderOuter = fsNone
    FlatColor = 16768477
    InteriorOffset = 1
    ShowPercent = False
    Percent = 60
  end
  object RzProgressBar3: TRzProgressBar
    Left = 392
    Top = 156
    Width = 20
    Height = 100
    BarStyle = bsLED
    Percent = 30
  end
  object RzURLLabel1: TRzURLLabel
    Left = 216
    Top = 160
    Width = 170
    Height = 18
    AutoSize = False
    Caption = 'Yeni mesaj'#253'n'#253'z var.'
    Color = clBlack
    Font.Color = clLime
    Font.Style = [fsUnderline]
    ParentColor = False
    UnvisitedColor = clLime
    VisitedColor = clRed
    BlinkColor = clBlack
    FlyByColor = clLime
  end
  object RzLabel4: TRzLabel
    Left = 216
    Top = 186
    Width = 170
    Height = 64
    AutoSize = False
    Caption = 'ARC'
    Rotation = roCurve
    Angle = 30
    CenterPoint = cpLowerCenter
    BorderOuter = fsGroove
  end
  object RzRapidFireButton1: TRzRapidFireButton
    Left = 8
    Top = 264
    Width = 23
    Height = 22
    ScrollStyle = scsLeft
  end
  object RzRapidFireButton2: TRzRapidFireButton
    Left = 36
    Top = 264
    Width = 23
    Height = 22
    ScrollStyle = scsRight
  end
  object RzTrayIcon1: TRzTrayIcon
    Hint = 'Sayac'
    Enabled = False
  end
end
