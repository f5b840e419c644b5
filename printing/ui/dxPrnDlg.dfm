object TdxfmPrintDialog
  Caption = 'Print'
  BorderStyle = bsDialog
  Position = poScreenCenter
  ClientWidth = 448
  ClientHeight = 499
  object gbxPrinter: TGroupBox
    Caption = ' Printer '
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
      Caption = '&Name:'
      AutoSize = False
      Left = 10
      Top = 24
      Width = 62
      Height = 13
      FocusControl = cbxPrinters
      OnClick = NameLabelClick
    end
    object btnProperties: TButton
      Caption = 'P&roperties...'
      Left = 338
      Top = 19
      Width = 84
      Height = 23
      OnClick = PropertiesClick
    end
    object btnNetwork: TButton
      Caption = 'Net&work...'
      Left = 338
      Top = 90
      Width = 84
      Height = 23
      OnClick = NetworkClick
    end
    object lblStatus: TLabel
      Caption = 'Status:'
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
    object lblType: TLabel
      Caption = 'Type:'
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
    object lblWhere: TLabel
      Caption = 'Where:'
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
    object lblComment: TLabel
      Caption = 'Comment:'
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
      Caption = 'Print to &File'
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
      Caption = '&Browse...'
      Left = 338
      Top = 121
      Width = 84
      Height = 23
      OnClick = BrowseClick
    end
  end
  object gbxPageRange: TGroupBox
    Caption = ' Page range '
    Left = 8
    Top = 166
    Width = 213
    Height = 176
    object rbtnAllPages: TRadioButton
      Caption = '&All'
      Left = 10
      Top = 20
      Width = 190
      Height = 17
      OnClick = PageRangeClick
    end
    object rbtnCurrentPage: TRadioButton
      Caption = 'Curr&ent Page'
      Left = 10
      Top = 40
      Width = 190
      Height = 17
      Tag = 1
      OnClick = PageRangeClick
    end
    object rbtnSelection: TRadioButton
      Caption = '&Selection'
      Left = 10
      Top = 60
      Width = 190
      Height = 17
      Tag = 3
      OnClick = PageRangeClick
    end
    object rbtnPageRanges: TRadioButton
      Caption = '&Pages:'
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
      Caption = 'Enter page number and/or page ranges'#10'separated by commas. For example: 1,3,5-12.'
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
    Caption = ' Copies '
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
      Caption = 'N&umber of Pages:'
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
      Caption = 'Number of &Copies:'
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
      Caption = 'Colla&te Copies'
      Left = 10
      Top = 148
      Width = 193
      Height = 17
      OnClick = CollateClick
    end
  end
  object gbxPrintStyles: TGroupBox
    Caption = ' Print St&yles '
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
      Caption = 'Pa&ge Setup...'
      Left = 322
      Top = 20
      Width = 100
      Height = 23
      OnClick = StylePageSetupClick
    end
    object btnStyleOptions: TButton
      Caption = 'Style Options...'
      Left = 322
      Top = 48
      Width = 100
      Height = 23
      OnClick = StyleOptionsClick
    end
    object btnDefineStyles: TButton
      Caption = '&Define Styles...'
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
      Caption = 'Pa&ge Setup...'
      ImageIndex = 4
      OnClick = StylePageSetupClick
    end
    object miStyleOptions: TMenuItem
      Caption = 'Style Options...'
      OnClick = StyleOptionsClick
    end
    object miDefineStyles: TMenuItem
      Caption = '&Define Styles...'
      ImageIndex = 5
      OnClick = DefineStylesClick
    end
  end
  object btnPrintStyles: TBitBtn
    Caption = 'Pa&ge Setup...'
    Left = 8
    Top = 0
    Width = 104
    Height = 23
    Layout = blGlyphRight
    OnClick = PrintStylesClick
  end
  object btnPreview: TButton
    Caption = 'Pre&view...'
    Left = 118
    Top = 0
    Width = 80
    Height = 23
    OnClick = PreviewClick
  end
  object btnOK: TButton
    Caption = 'Print'
    Left = 0
    Top = 0
    Width = 75
    Height = 23
    Default = True
    ModalResult = 1
  end
  object btnCancel: TButton
    Caption = 'Cancel'
    Left = 0
    Top = 0
    Width = 75
    Height = 23
    Cancel = True
    ModalResult = 2
  end
  object btnHelp: TButton
    Caption = '&Help'
    Left = 0
    Top = 0
    Width = 75
    Height = 23
  end
end
