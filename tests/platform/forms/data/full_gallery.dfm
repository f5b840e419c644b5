object FullGallery: TFullGallery
  Left = 20
  Top = 20
  BorderStyle = bsDialog
  Caption = 'Gallery'
  ClientHeight = 420
  ClientWidth = 560
  Color = clBtnFace
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Menu = MainMenu1
  OnCreate = FormCreate
  object ToolBar1: TToolBar
    Left = 0
    Top = 0
    Width = 560
    Height = 24
    ButtonWidth = 40
    ButtonHeight = 22
    ShowCaptions = True
    Flat = True
    object ToolNew: TToolButton
      Left = 0
      Top = 0
      Caption = 'New'
    end
    object ToolOpen: TToolButton
      Left = 40
      Top = 0
      Caption = 'Open'
    end
    object ToolSep: TToolButton
      Left = 80
      Top = 0
      Width = 8
      Style = tbsSeparator
    end
    object ToolBold: TToolButton
      Left = 88
      Top = 0
      Caption = 'Bold'
      Style = tbsCheck
      Down = True
    end
  end
  object Label1: TLabel
    Left = 8
    Top = 34
    Width = 40
    Height = 13
    Caption = '&Name:'
  end
  object Edit1: TEdit
    Left = 52
    Top = 30
    Width = 120
    Height = 21
    Text = 'Saya'#231
    TabOrder = 0
  end
  object MaskEdit1: TMaskEdit
    Left = 180
    Top = 30
    Width = 70
    Height = 21
    Text = '12001'
    TabOrder = 1
  end
  object SpinEdit1: TSpinEdit
    Left = 258
    Top = 30
    Width = 60
    Height = 22
    MaxValue = 10
    Value = 3
    TabOrder = 2
  end
  object DateTimePicker1: TDateTimePicker
    Left = 326
    Top = 30
    Width = 110
    Height = 21
    DateTime = 46007.000000000000000000
    TabOrder = 3
  end
  object UpDown1: TUpDown
    Left = 444
    Top = 30
    Width = 16
    Height = 22
    Position = 5
  end
  object SpeedButton1: TSpeedButton
    Left = 468
    Top = 30
    Width = 84
    Height = 22
    Caption = 'Speed'
  end
  object CheckBox1: TCheckBox
    Left = 8
    Top = 62
    Width = 120
    Height = 17
    Caption = 'Checked'
    Checked = True
    TabOrder = 4
  end
  object GroupBox1: TGroupBox
    Left = 8
    Top = 84
    Width = 124
    Height = 62
    Caption = 'Group'
    TabOrder = 5
    object RadioButton1: TRadioButton
      Left = 8
      Top = 18
      Width = 100
      Height = 17
      Caption = 'One'
    end
    object RadioButton2: TRadioButton
      Left = 8
      Top = 38
      Width = 100
      Height = 17
      Caption = 'Two'
      Checked = True
    end
  end
  object ListBox1: TListBox
    Left = 140
    Top = 62
    Width = 100
    Height = 84
    ItemHeight = 13
    Items.Strings = (
      'Trafo 1'
      'Trafo 2'
      'Pano 3')
    TabOrder = 6
  end
  object ComboBox1: TComboBox
    Left = 248
    Top = 62
    Width = 112
    Height = 21
    Style = csDropDownList
    ItemHeight = 13
    Items.Strings = (
      'COM1'
      'COM2')
    TabOrder = 7
  end
  object Button1: TButton
    Left = 248
    Top = 92
    Width = 112
    Height = 25
    Caption = 'OK'
    Default = True
    TabOrder = 8
  end
  object BitBtn1: TBitBtn
    Left = 248
    Top = 121
    Width = 112
    Height = 25
    Kind = bkCancel
    TabOrder = 9
  end
  object Memo1: TMemo
    Left = 368
    Top = 62
    Width = 184
    Height = 84
    Lines.Strings = (
      'A memo wraps its long lines at word boundaries inside its width.'
      'Second line')
    ScrollBars = ssVertical
    WordWrap = True
    TabOrder = 10
  end
  object RadioGroup1: TRadioGroup
    Left = 8
    Top = 152
    Width = 124
    Height = 60
    Caption = 'Choice'
    Items.Strings = (
      'x'
      'y')
    ItemIndex = 1
    TabOrder = 11
  end
  object Panel1: TPanel
    Left = 140
    Top = 152
    Width = 100
    Height = 60
    BevelInner = bvLowered
    Caption = 'Panel'
    TabOrder = 12
    object Shape1: TShape
      Left = 6
      Top = 6
      Width = 20
      Height = 20
      Brush.Color = clLime
      Shape = stEllipse
    end
  end
  object Bevel1: TBevel
    Left = 248
    Top = 152
    Width = 112
    Height = 60
    Shape = bsFrame
  end
  object PaintBox1: TPaintBox
    Left = 256
    Top = 160
    Width = 40
    Height = 40
  end
  object Image1: TImage
    Left = 304
    Top = 160
    Width = 40
    Height = 40
  end
  object ProgressBar1: TProgressBar
    Left = 368
    Top = 152
    Width = 184
    Height = 16
    Position = 40
  end
  object ScrollBox1: TScrollBox
    Left = 368
    Top = 174
    Width = 184
    Height = 38
    TabOrder = 13
  end
  object PageControl1: TPageControl
    Left = 8
    Top = 218
    Width = 200
    Height = 90
    ActivePage = TabSheet1
    TabOrder = 14
    object TabSheet1: TTabSheet
      Caption = 'First'
      object PageLabel: TLabel
        Left = 8
        Top = 8
        Width = 80
        Height = 13
        Caption = 'On the first page'
      end
    end
    object TabSheet2: TTabSheet
      Caption = 'Second'
    end
  end
  object TabControl1: TTabControl
    Left = 216
    Top = 218
    Width = 144
    Height = 90
    Tabs.Strings = (
      'A'
      'B')
    TabOrder = 15
  end
  object ListView1: TListView
    Left = 368
    Top = 218
    Width = 184
    Height = 90
    Columns = <
      item
        Caption = 'Device'
        Width = 100
      end
      item
        Caption = 'Value'
        Width = 60
      end>
    ViewStyle = vsReport
    GridLines = True
    RowSelect = True
    TabOrder = 16
  end
  object DrawGrid1: TDrawGrid
    Left = 8
    Top = 314
    Width = 200
    Height = 80
    ColCount = 4
    RowCount = 3
    DefaultColWidth = 44
    DefaultRowHeight = 18
    TabOrder = 17
  end
  object RichEdit1: TRichEdit
    Left = 216
    Top = 314
    Width = 144
    Height = 80
    Lines.Strings = (
      'Plain text')
    TabOrder = 18
  end
  object StatusBar1: TStatusBar
    Left = 0
    Top = 401
    Width = 560
    Height = 19
    Panels = <
      item
        Text = 'Ready'
        Width = 100
      end
      item
        Text = 'COM1'
        Width = 50
      end>
  end
  object MainMenu1: TMainMenu
    object MenuFile: TMenuItem
      Caption = '&File'
      object MenuExit: TMenuItem
        Caption = 'E&xit'
        ShortCut = 32856
      end
    end
    object MenuHelp: TMenuItem
      Caption = '&Help'
    end
  end
  object Timer1: TTimer
    Enabled = False
  end
end
