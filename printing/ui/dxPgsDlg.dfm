object TdxfmPageSetupDialog
  BorderStyle = bsDialog
  Position = poScreenCenter
  ClientWidth = 456
  ClientHeight = 440
  object pnlStyleName: TPanel
    Left = 0
    Top = 0
    Width = 456
    Height = 36
    BevelOuter = bvNone
    Caption = ''
    object edStyleName: TEdit
      Left = 88
      Top = 8
      Width = 268
      Height = 21
      MaxLength = 31
      OnChange = StyleNameChange
      OnExit = StyleNameExit
    end
    object TLabel
      AutoSize = False
      Left = 8
      Top = 12
      Width = 78
      Height = 13
      FocusControl = edStyleName
    end
    object btnOptions: TButton
      Left = 368
      Top = 7
      Width = 80
      Height = 23
      OnClick = OptionsClick
    end
  end
  object pgctrlMain: TPageControl
    Left = 8
    Top = 40
    Width = 440
    Height = 356
    OnChanging = PageChanging
    OnChange = PageChange
    object tshPage: TTabSheet
      object gbxPaper: TGroupBox
        Left = 8
        Top = 6
        Width = 416
        Height = 160
        object lbxPaperType: TListBox
          Left = 10
          Top = 36
          Width = 200
          Height = 114
          Style = lbOwnerDrawFixed
          ItemHeight = 18
          OnClick = PaperClick
          OnDrawItem = DrawPaperItem
        end
        object TLabel
          AutoSize = False
          Left = 10
          Top = 18
          Width = 200
          Height = 13
          FocusControl = lbxPaperType
        end
        object TLabel
          AutoSize = False
          Left = 224
          Top = 18
          Width = 180
          Height = 13
        end
        object sePaperWidth: TdxPSSpinEdit
          Left = 296
          Top = 34
          Width = 108
          Height = 21
          ValueType = svtFloat
          Decimal = 2
          Increment = 0.10000000000000000555
          PageIncrement = 1.0
          OnChange = ScaleEditChange
          OnExit = PaperSizeChanged
          OnButtonClick = PaperSizeButton
        end
        object sePaperHeight: TdxPSSpinEdit
          Left = 296
          Top = 62
          Width = 108
          Height = 21
          ValueType = svtFloat
          Decimal = 2
          Increment = 0.10000000000000000555
          PageIncrement = 1.0
          OnChange = ScaleEditChange
          OnExit = PaperSizeChanged
          OnButtonClick = PaperSizeButton
        end
        object TLabel
          AutoSize = False
          Left = 232
          Top = 38
          Width = 62
          Height = 13
          FocusControl = sePaperWidth
        end
        object TLabel
          AutoSize = False
          Left = 232
          Top = 66
          Width = 62
          Height = 13
          FocusControl = sePaperHeight
        end
        object cbxPaperSource: TComboBox
          Left = 224
          Top = 118
          Width = 180
          Height = 21
          Style = csOwnerDrawFixed
          ItemHeight = 16
          OnChange = PaperSourceChange
          OnDrawItem = DrawPaperItem
        end
        object TLabel
          AutoSize = False
          Left = 224
          Top = 100
          Width = 180
          Height = 13
          FocusControl = cbxPaperSource
        end
      end
      object gbxOrientation: TGroupBox
        Left = 8
        Top = 172
        Width = 204
        Height = 148
        object prvOrientation: TdxPreview
          Left = 10
          Top = 20
          Width = 80
          Height = 118
          Enabled = False
          Color = clBtnFace
          ZoomMode = pzmPages
          PageXCount = 1
          PageYCount = 1
          ScrollBars = ssNone
          OptionsHint = []
          OptionsView = []
          OptionsZoom = []
          LookAndFeel = plfFlat
          MinHeaderSize = 0
          MinFooterSize = 0
          BorderStyle = bsNone
          OnCalcPageCount = CalcPageCount
        end
        object rBtnPortrait: TRadioButton
          Left = 100
          Top = 48
          Width = 96
          Height = 17
          OnClick = OrientationClick
          OnDblClick = RadioDblClick
        end
        object rBtnLandscape: TRadioButton
          Left = 100
          Top = 80
          Width = 96
          Height = 17
          Tag = 1
          OnClick = OrientationClick
          OnDblClick = RadioDblClick
        end
      end
      object gbxPrintOrder: TGroupBox
        Left = 220
        Top = 172
        Width = 204
        Height = 92
        object rbtnDownThenOver: TRadioButton
          Left = 10
          Top = 26
          Width = 130
          Height = 17
          Tag = 1
          OnClick = PageOrderClick
        end
        object rbtnOverThenDown: TRadioButton
          Left = 10
          Top = 56
          Width = 130
          Height = 17
          OnClick = PageOrderClick
        end
        object pbxPageOrder: TPaintBox
          Left = 148
          Top = 22
          Width = 48
          Height = 60
          OnPaint = PageOrderPaint
          OnDblClick = PageOrderDblClick
        end
      end
      object gbxShading: TGroupBox
        Left = 220
        Top = 270
        Width = 204
        Height = 50
        object chbxShading: TCheckBox
          Left = 10
          Top = 22
          Width = 186
          Height = 17
          OnClick = ShadingClick
        end
      end
    end
    object tshMargins: TTabSheet
      object gbxMargins: TGroupBox
        Left = 8
        Top = 6
        Width = 276
        Height = 152
        Caption = ''
        object seTop: TdxPSSpinEdit
          Left = 56
          Top = 14
          Width = 80
          Height = 21
          ValueType = svtFloat
          Decimal = 2
          Increment = 0.10000000000000000555
          PageIncrement = 1.0
          Tag = 1
          TabOrder = 0
          OnChange = MarginChange
          OnExit = MarginExit
          OnButtonClick = MarginButton
        end
        object TLabel
          AutoSize = False
          Left = 10
          Top = 18
          Width = 44
          Height = 13
          FocusControl = seTop
        end
        object seBottom: TdxPSSpinEdit
          Left = 188
          Top = 14
          Width = 80
          Height = 21
          ValueType = svtFloat
          Decimal = 2
          Increment = 0.10000000000000000555
          PageIncrement = 1.0
          Tag = 3
          TabOrder = 1
          OnChange = MarginChange
          OnExit = MarginExit
          OnButtonClick = MarginButton
        end
        object TLabel
          AutoSize = False
          Left = 142
          Top = 18
          Width = 44
          Height = 13
          FocusControl = seBottom
        end
        object seLeft: TdxPSSpinEdit
          Left = 56
          Top = 44
          Width = 80
          Height = 21
          ValueType = svtFloat
          Decimal = 2
          Increment = 0.10000000000000000555
          PageIncrement = 1.0
          TabOrder = 2
          OnChange = MarginChange
          OnExit = MarginExit
          OnButtonClick = MarginButton
        end
        object TLabel
          AutoSize = False
          Left = 10
          Top = 48
          Width = 44
          Height = 13
          FocusControl = seLeft
        end
        object seRight: TdxPSSpinEdit
          Left = 188
          Top = 44
          Width = 80
          Height = 21
          ValueType = svtFloat
          Decimal = 2
          Increment = 0.10000000000000000555
          PageIncrement = 1.0
          Tag = 2
          TabOrder = 3
          OnChange = MarginChange
          OnExit = MarginExit
          OnButtonClick = MarginButton
        end
        object TLabel
          AutoSize = False
          Left = 142
          Top = 48
          Width = 44
          Height = 13
          FocusControl = seRight
        end
        object seHeader: TdxPSSpinEdit
          Left = 56
          Top = 82
          Width = 80
          Height = 21
          ValueType = svtFloat
          Decimal = 2
          Increment = 0.10000000000000000555
          PageIncrement = 1.0
          Tag = 5
          TabOrder = 4
          OnChange = MarginChange
          OnExit = MarginExit
          OnButtonClick = MarginButton
        end
        object TLabel
          AutoSize = False
          Left = 10
          Top = 86
          Width = 44
          Height = 13
          FocusControl = seHeader
        end
        object seFooter: TdxPSSpinEdit
          Left = 188
          Top = 82
          Width = 80
          Height = 21
          ValueType = svtFloat
          Decimal = 2
          Increment = 0.10000000000000000555
          PageIncrement = 1.0
          Tag = 6
          TabOrder = 5
          OnChange = MarginChange
          OnExit = MarginExit
          OnButtonClick = MarginButton
        end
        object TLabel
          AutoSize = False
          Left = 142
          Top = 86
          Width = 44
          Height = 13
          FocusControl = seFooter
        end
        object btnFix: TButton
          Left = 10
          Top = 118
          Width = 126
          Height = 23
          TabOrder = 6
          OnClick = FixClick
        end
        object btnRestoreOriginalMargins: TButton
          Left = 142
          Top = 118
          Width = 126
          Height = 23
          TabOrder = 7
          OnClick = RestoreClick
        end
      end
      object wpMargins: TdxPSWarningPane
        Left = 8
        Top = 164
        Width = 276
        Height = 44
      end
      object TLabel
        AutoSize = False
        Left = 8
        Top = 220
        Width = 268
        Height = 13
      end
      object chbxCenterHorz: TCheckBox
        Left = 16
        Top = 240
        Width = 120
        Height = 17
        OnClick = CenterClick
      end
      object chbxCenterVert: TCheckBox
        Left = 144
        Top = 240
        Width = 120
        Height = 17
        Tag = 1
        OnClick = CenterClick
      end
      object TLabel
        AutoSize = False
        Left = 288
        Top = 6
        Width = 136
        Height = 13
      end
      object prvMargins: TdxPreview
        Left = 288
        Top = 22
        Width = 136
        Height = 298
        OptionsZoom = []
        OptionsView = [povMargins]
        MinHeaderSize = 0
        MinFooterSize = 0
        ScrollBars = ssNone
        ZoomMode = pzmPages
        OnAfterDragMargin = AfterDragMargin
        OnCalcPageCount = CalcPageCount
        OnDrawPageContent = DrawSample
      end
    end
    object tshHeaderFooter: TTabSheet
      object TLabel
        AutoSize = False
        Left = 8
        Top = 12
        Width = 48
        Height = 13
      end
      object btnHeaderFont: TButton
        Left = 58
        Top = 7
        Width = 80
        Height = 23
        OnClick = FontClick
      end
      object edHeaderFontInfo: TEdit
        Left = 144
        Top = 8
        Width = 146
        Height = 21
        ReadOnly = True
        TabStop = False
        Color = clBtnFace
      end
      object btnHeaderBackground: TBitBtn
        Left = 296
        Top = 7
        Width = 128
        Height = 23
        OnClick = BackgroundClick
      end
      object memHeaderLeft: TMemo
        Left = 8
        Top = 36
        Width = 136
        Height = 72
        Alignment = taLeftJustify
        OnChange = MemoChange
        OnEnter = MemoEnter
        OnExit = MemoExit
        OnKeyDown = MemoKeyDown
      end
      object memHeaderCenter: TMemo
        Left = 148
        Top = 36
        Width = 136
        Height = 72
        Tag = 1
        Alignment = taCenter
        OnChange = MemoChange
        OnEnter = MemoEnter
        OnExit = MemoExit
        OnKeyDown = MemoKeyDown
      end
      object memHeaderRight: TMemo
        Left = 288
        Top = 36
        Width = 136
        Height = 72
        Tag = 2
        Alignment = taRightJustify
        OnChange = MemoChange
        OnEnter = MemoEnter
        OnExit = MemoExit
        OnKeyDown = MemoKeyDown
      end
      object TLabel
        AutoSize = False
        Left = 8
        Top = 124
        Width = 48
        Height = 13
      end
      object btnFooterFont: TButton
        Left = 58
        Top = 119
        Width = 80
        Height = 23
        Tag = 1
        OnClick = FontClick
      end
      object edFooterFontInfo: TEdit
        Left = 144
        Top = 120
        Width = 146
        Height = 21
        ReadOnly = True
        TabStop = False
        Color = clBtnFace
      end
      object btnFooterBackground: TBitBtn
        Left = 296
        Top = 119
        Width = 128
        Height = 23
        Tag = 1
        OnClick = BackgroundClick
      end
      object memFooterLeft: TMemo
        Left = 8
        Top = 148
        Width = 136
        Height = 72
        Tag = 3
        Alignment = taLeftJustify
        OnChange = MemoChange
        OnEnter = MemoEnter
        OnExit = MemoExit
        OnKeyDown = MemoKeyDown
      end
      object memFooterCenter: TMemo
        Left = 148
        Top = 148
        Width = 136
        Height = 72
        Tag = 4
        Alignment = taCenter
        OnChange = MemoChange
        OnEnter = MemoEnter
        OnExit = MemoExit
        OnKeyDown = MemoKeyDown
      end
      object memFooterRight: TMemo
        Left = 288
        Top = 148
        Width = 136
        Height = 72
        Tag = 5
        Alignment = taRightJustify
        OnChange = MemoChange
        OnEnter = MemoEnter
        OnExit = MemoExit
        OnKeyDown = MemoKeyDown
      end
      object gbxFunctions: TGroupBox
        Left = 8
        Top = 228
        Width = 300
        Height = 56
        object tbPredefined: TToolBar
          Align = alNone
          Left = 2
          Top = 17
          Width = 296
          Height = 28
          Flat = True
          ShowHint = True
        end
      end
      object gbxVertAlignment: TGroupBox
        Left = 316
        Top = 228
        Width = 108
        Height = 56
        object tbTAVert: TToolBar
          Align = alNone
          Left = 2
          Top = 17
          Width = 104
          Height = 28
          Flat = True
          ShowCaptions = True
          ButtonWidth = 24
          object TToolButton
            Left = 0
            Style = tbsCheck
            Grouped = True
            OnClick = AlignmentClick
          end
          object TToolButton
            Left = 24
            Style = tbsCheck
            Grouped = True
            Tag = 1
            OnClick = AlignmentClick
          end
          object TToolButton
            Left = 48
            Style = tbsCheck
            Grouped = True
            Tag = 2
            OnClick = AlignmentClick
          end
        end
      end
      object chbxReverseOnEvenPages: TCheckBox
        Left = 8
        Top = 296
        Width = 300
        Height = 17
        OnClick = ReverseClick
      end
    end
    object tshScaling: TTabSheet
      object rbtnAdjustTo: TRadioButton
        Left = 16
        Top = 22
        Width = 96
        Height = 17
        OnClick = ScaleModeClick
      end
      object seScaleFactor: TdxPSSpinEdit
        Left = 116
        Top = 20
        Width = 64
        Height = 21
        ValueType = svtInteger
        Increment = 1
        PageIncrement = 10
        MinValue = 10
        MaxValue = 500
        OnChange = ScaleEditChange
        OnExit = ScaleEditExit
      end
      object TLabel
        AutoSize = False
        Left = 188
        Top = 24
        Width = 120
        Height = 13
      end
      object rbtnFitTo: TRadioButton
        Left = 16
        Top = 56
        Width = 96
        Height = 17
        Tag = 1
        OnClick = ScaleModeClick
      end
      object sePagesWide: TdxPSSpinEdit
        Left = 116
        Top = 54
        Width = 56
        Height = 21
        ValueType = svtInteger
        Increment = 1
        PageIncrement = 10
        MinValue = 1
        MaxValue = 100
        OnChange = ScaleEditChange
        OnExit = ScaleEditExit
      end
      object TLabel
        AutoSize = False
        Left = 180
        Top = 58
        Width = 100
        Height = 13
        FocusControl = sePagesWide
      end
      object sePagesTall: TdxPSSpinEdit
        Left = 284
        Top = 54
        Width = 56
        Height = 21
        ValueType = svtInteger
        Increment = 1
        PageIncrement = 10
        MinValue = 1
        MaxValue = 100
        OnChange = ScaleEditChange
        OnExit = ScaleEditExit
      end
      object TLabel
        AutoSize = False
        Left = 348
        Top = 58
        Width = 40
        Height = 13
        FocusControl = sePagesTall
      end
    end
  end
  object btnPrint: TButton
    Left = 8
    Top = 404
    Width = 80
    Height = 23
    OnClick = PrintClick
  end
  object btnPreview: TButton
    Left = 96
    Top = 404
    Width = 104
    Height = 23
    OnClick = PreviewClick
  end
  object btnOK: TButton
    Left = 200
    Top = 404
    Width = 75
    Height = 23
    Default = True
    ModalResult = 1
  end
  object btnCancel: TButton
    Left = 200
    Top = 404
    Width = 75
    Height = 23
    Cancel = True
    ModalResult = 2
  end
  object btnHelp: TButton
    Left = 200
    Top = 404
    Width = 75
    Height = 23
  end
end
