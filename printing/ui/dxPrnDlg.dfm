object TdxfmPrintDialog
  BorderStyle = bsDialog
  Position = poScreenCenter
  ClientWidth = 448
  ClientHeight = 499
  object gbxPrinter: TGroupBox
    Left = 8
    Top = 6
    Width = 432
    Height = 154
    object cbxPrinters: TComboBox
      Left = 76
      Top = 20
      Width = 238
      Height = 21
      Style = csOwnerDrawFixed
      ItemHeight = 18
      OnChange = PrinterChange
      OnDrawItem = DrawPrinterItem
    end
    object lblName: TLabel
      AutoSize = False
      Left = 10
      Top = 24
      Width = 62
      Height = 13
      FocusControl = cbxPrinters
      OnClick = NameLabelClick
    end
    object btnProperties: TButton
      Left = 338
      Top = 19
      Width = 84
      Height = 23
      OnClick = PropertiesClick
    end
    object btnNetwork: TButton
      Left = 338
      Top = 90
      Width = 84
      Height = 23
      OnClick = NetworkClick
    end
    object TLabel
      AutoSize = False
      Left = 10
      Top = 50
      Width = 62
      Height = 13
    end
    object lblStatusValue: TLabel
      AutoSize = False
      Left = 76
      Top = 50
      Width = 238
      Height = 13
      ShowAccelChar = False
    end
    object TLabel
      AutoSize = False
      Left = 10
      Top = 68
      Width = 62
      Height = 13
    end
    object lblTypeValue: TLabel
      AutoSize = False
      Left = 76
      Top = 68
      Width = 238
      Height = 13
      ShowAccelChar = False
    end
    object TLabel
      AutoSize = False
      Left = 10
      Top = 86
      Width = 62
      Height = 13
    end
    object lblWhereValue: TLabel
      AutoSize = False
      Left = 76
      Top = 86
      Width = 238
      Height = 13
      ShowAccelChar = False
    end
    object TLabel
      AutoSize = False
      Left = 10
      Top = 104
      Width = 62
      Height = 13
    end
    object lblCommentValue: TLabel
      AutoSize = False
      Left = 76
      Top = 104
      Width = 238
      Height = 13
      ShowAccelChar = False
    end
    object chbxPrintToFile: TCheckBox
      Left = 10
      Top = 124
      Width = 94
      Height = 17
      OnClick = PrintToFileClick
    end
    object cbxFileName: TComboBox
      Left = 106
      Top = 122
      Width = 208
      Height = 21
      Style = csDropDown
      OnExit = FileNameExit
    end
    object btnBrowse: TButton
      Left = 338
      Top = 121
      Width = 84
      Height = 23
      OnClick = BrowseClick
    end
  end
  object gbxPageRange: TGroupBox
    Left = 8
    Top = 166
    Width = 213
    Height = 176
    object rbtnAllPages: TRadioButton
      Left = 10
      Top = 20
      Width = 190
      Height = 17
      OnClick = PageRangeClick
    end
    object rbtnCurrentPage: TRadioButton
      Left = 10
      Top = 40
      Width = 190
      Height = 17
      Tag = 1
      OnClick = PageRangeClick
    end
    object rbtnSelection: TRadioButton
      Left = 10
      Top = 60
      Width = 190
      Height = 17
      Tag = 3
      OnClick = PageRangeClick
    end
    object rbtnPageRanges: TRadioButton
      Left = 10
      Top = 82
      Width = 60
      Height = 17
      Tag = 2
      OnClick = PageRangeClick
    end
    object edPageRanges: TEdit
      Left = 72
      Top = 80
      Width = 131
      Height = 21
      OnChange = PageRangesChange
      OnKeyPress = PageRangesKeyPress
      OnExit = PageRangesExit
    end
    object lblDescription: TLabel
      AutoSize = False
      Left = 10
      Top = 106
      Width = 193
      Height = 40
      WordWrap = True
    end
    object wpPageRanges: TdxPSWarningPane
      Left = 10
      Top = 142
      Width = 193
      Height = 28
    end
  end
  object gbxCopies: TGroupBox
    Left = 227
    Top = 166
    Width = 213
    Height = 176
    object cbxNumberOfPages: TComboBox
      Left = 116
      Top = 20
      Width = 87
      Height = 21
      Style = csDropDownList
      OnChange = NumberOfPagesChange
    end
    object lblNumberOfPages: TLabel
      AutoSize = False
      Left = 10
      Top = 24
      Width = 104
      Height = 13
      FocusControl = cbxNumberOfPages
      OnClick = NumberOfPagesLabelClick
    end
    object seCopies: TdxPSSpinEdit
      Left = 116
      Top = 48
      Width = 87
      Height = 21
      ValueType = svtInteger
      MaxValue = 32767
      MinValue = 1
      Flat = False
      OnChange = CopiesChange
      OnExit = CopiesExit
    end
    object lblCopies: TLabel
      AutoSize = False
      Left = 10
      Top = 52
      Width = 104
      Height = 13
      FocusControl = seCopies
    end
    object pbxCollate: TPaintBox
      Left = 10
      Top = 78
      Width = 193
      Height = 64
      OnPaint = CollatePaint
      OnDblClick = CollateDblClick
    end
    object chbxCollate: TCheckBox
      Left = 10
      Top = 148
      Width = 193
      Height = 17
      OnClick = CollateClick
    end
  end
  object gbxPrintStyles: TGroupBox
    Left = 8
    Top = 348
    Width = 432
    Height = 112
    object lbxPrintStyles: TListBox
      Left = 10
      Top = 20
      Width = 302
      Height = 82
      Style = lbOwnerDrawFixed
      ItemHeight = 34
      OnClick = StyleClick
      OnDblClick = StyleDblClick
      OnDrawItem = DrawStyleItem
      PopupMenu = pmPrintStyles
    end
    object btnPageSetup: TButton
      Left = 322
      Top = 20
      Width = 100
      Height = 23
      OnClick = StylePageSetupClick
    end
    object btnStyleOptions: TButton
      Left = 322
      Top = 48
      Width = 100
      Height = 23
      OnClick = StyleOptionsClick
    end
    object btnDefineStyles: TButton
      Left = 322
      Top = 76
      Width = 100
      Height = 23
      OnClick = DefineStylesClick
    end
  end
  object pmPrintStyles: TPopupMenu
    OnPopup = StylesPopup
    object miPageSetup: TMenuItem
      ImageIndex = 4
      OnClick = StylePageSetupClick
    end
    object miStyleOptions: TMenuItem
      OnClick = StyleOptionsClick
    end
    object miDefineStyles: TMenuItem
      ImageIndex = 5
      OnClick = DefineStylesClick
    end
  end
  object btnPrintStyles: TBitBtn
    Left = 8
    Top = 0
    Width = 104
    Height = 23
    Layout = blGlyphRight
    OnClick = PrintStylesClick
  end
  object btnPreview: TButton
    Left = 118
    Top = 0
    Width = 80
    Height = 23
    OnClick = PreviewClick
  end
  object btnOK: TButton
    Left = 0
    Top = 0
    Width = 75
    Height = 23
    Default = True
    ModalResult = 1
  end
  object btnCancel: TButton
    Left = 0
    Top = 0
    Width = 75
    Height = 23
    Cancel = True
    ModalResult = 2
  end
  object btnHelp: TButton
    Left = 0
    Top = 0
    Width = 75
    Height = 23
  end
end
