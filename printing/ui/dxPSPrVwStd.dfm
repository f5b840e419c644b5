object TdxfmStdPreview
  Left = 0
  Top = 0
  Width = 848
  Height = 464
  Font.Name = 'Tahoma'
  Font.Size = 8
  KeyPreview = True
  Position = poDefault
  Menu = MainMenu1
  object ilToolBarSmall: TImageList
  end
  object ilToolBarSmallDisabled: TImageList
  end
  object ilToolBarLarge: TImageList
    Height = 32
    Width = 32
  end
  object ilToolBarLargeDisabled: TImageList
    Height = 32
    Width = 32
  end
  object ilStub: TImageList
  end
  object Timer1: TTimer
    Enabled = False
    OnTimer = Timer1Timer
  end
  object MainMenu1: TMainMenu
    Images = ilToolBarSmall
    object miFile: TMenuItem
      object miFileDesign: TMenuItem
        ShortCut = 16452
        ImageIndex = 0
        OnClick = DesignClick
      end
      object miLine2: TMenuItem
        Caption = '-'
      end
      object miFilePrint: TMenuItem
        Tag = 1
        ShortCut = 16464
        ImageIndex = 2
        OnClick = PrintClick
      end
      object miFilePageSetup: TMenuItem
        Tag = 2
        ImageIndex = 3
        OnClick = PageSetupClick
      end
      object miFilePrintStyles: TMenuItem
      end
      object miLine3: TMenuItem
        Caption = '-'
      end
      object miFilePreferences: TMenuItem
        OnClick = OptionsClick
      end
      object miLine1: TMenuItem
        Caption = '-'
      end
      object miFileExit: TMenuItem
        OnClick = CloseClick
      end
    end
    object miEdit: TMenuItem
      Visible = False
      object miEditFind: TMenuItem
        ShortCut = 16454
      end
      object miEditFindNext: TMenuItem
        ShortCut = 114
      end
      object miEditReplace: TMenuItem
        ShortCut = 16466
      end
    end
    object miView: TMenuItem
      object miViewMargins: TMenuItem
        Checked = True
        ShortCut = 16461
        OnClick = miViewMarginsClick
      end
      object miLine4: TMenuItem
        Caption = '-'
      end
      object miViewFlatTBtns: TMenuItem
        Checked = True
        OnClick = pmiFlatBtnsClick
      end
      object miViewLargeTBtns: TMenuItem
        OnClick = pmiLargeBtnsClick
      end
      object miLine5: TMenuItem
        Caption = '-'
      end
      object miViewToolBar: TMenuItem
        Visible = False
      end
      object miViewMarginBar: TMenuItem
        Checked = True
        OnClick = miViewMarginBarClick
      end
      object miViewStatusBar: TMenuItem
        Checked = True
        OnClick = miViewStatusBarClick
      end
      object miLine6: TMenuItem
        Caption = '-'
      end
      object miViewZoom: TMenuItem
        object miZoomPercent100: TMenuItem
          ImageIndex = 5
          OnClick = ZoomClick
        end
        object miZoomPageWidth: TMenuItem
          Tag = 1
          ShortCut = 16432
          ImageIndex = 6
          OnClick = ZoomClick
        end
        object miZoomWholePage: TMenuItem
          Tag = 2
          ShortCut = 16433
          ImageIndex = 7
          OnClick = ZoomClick
        end
        object miZoomTwoPages: TMenuItem
          Tag = 3
          ShortCut = 16434
          ImageIndex = 8
          OnClick = ZoomClick
        end
        object miZoomFourPages: TMenuItem
          Tag = 4
          ShortCut = 16436
          ImageIndex = 9
          OnClick = ZoomClick
        end
        object miZoomWidenToSourceWidth: TMenuItem
          Tag = 5
          ShortCut = 16471
          ImageIndex = 11
          OnClick = ZoomClick
        end
        object miLine7: TMenuItem
          Caption = '-'
        end
        object miZoomSetup: TMenuItem
          OnClick = miZoomSetupClick
        end
      end
      object miLine8: TMenuItem
        Caption = '-'
      end
      object miViewPageHeaders: TMenuItem
        Checked = True
        OnClick = miViewPageHeadersClick
      end
      object miViewPageFooters: TMenuItem
        Checked = True
        OnClick = miViewPageFootersClick
      end
    end
    object miFormat: TMenuItem
      object miFormatAutoText: TMenuItem
        OnClick = miFormatAutoTextClick
      end
      object miLine9: TMenuItem
        Caption = '-'
      end
      object miFormatDateTime: TMenuItem
        OnClick = miFormatDateTimeClick
      end
      object miFormatPageNumbering: TMenuItem
        OnClick = miFormatPageNumberingClick
      end
      object miLine10: TMenuItem
        Caption = '-'
      end
      object miFormatShowHideEmptyPages: TMenuItem
        OnClick = miFormatShowHideEmptyPagesClick
      end
      object miFormatShrinkToPageWidth: TMenuItem
        ImageIndex = 12
        OnClick = ShrinkToPageWidthClick
      end
      object miLine13: TMenuItem
        Caption = '-'
      end
      object miFormatPageBackground: TMenuItem
        ShortCut = 16459
        ImageIndex = 4
        OnClick = PageBackgroundClick
      end
    end
    object miGoToPage: TMenuItem
      object miGoToFirstPage: TMenuItem
        ShortCut = 36
        ImageIndex = 13
        OnClick = GoToPageClick
      end
      object miGoToPrevPage: TMenuItem
        Tag = 1
        ShortCut = 33
        ImageIndex = 14
        OnClick = GoToPageClick
      end
      object miLine12: TMenuItem
        Caption = '-'
      end
      object miGoToNextPage: TMenuItem
        Tag = 2
        ShortCut = 34
        ImageIndex = 15
        OnClick = GoToPageClick
      end
      object miGoToLastPage: TMenuItem
        Tag = 3
        ShortCut = 35
        ImageIndex = 16
        OnClick = GoToPageClick
      end
    end
    object miHelp: TMenuItem
      object miHelpTopics: TMenuItem
        ImageIndex = 17
        OnClick = HelpClick
      end
      object miLine14: TMenuItem
        Caption = '-'
        Visible = False
      end
      object miHelpAbout: TMenuItem
        Visible = False
      end
    end
  end
  object pmPreview: TPopupMenu
    Images = ilToolBarSmall
    OnPopup = pmPreviewPopup
    object pmiReportDesign: TMenuItem
      Default = True
      ShortCut = 16452
      ImageIndex = 0
      OnClick = DesignClick
    end
    object miLine11: TMenuItem
      Caption = '-'
    end
    object pmiPageSetup: TMenuItem
      Tag = 2
      ImageIndex = 3
      OnClick = PageSetupClick
    end
    object pmiFilePrintStyles: TMenuItem
    end
    object pmiReportShrinkToPageWidth: TMenuItem
      ImageIndex = 12
      OnClick = ShrinkToPageWidthClick
    end
    object miLine15: TMenuItem
      Caption = '-'
    end
    object pmiZoom: TMenuItem
      object pmiZoomPercent100: TMenuItem
        ImageIndex = 5
        OnClick = ZoomClick
      end
      object pmiZoomPageWidth: TMenuItem
        Tag = 1
        ShortCut = 16432
        ImageIndex = 6
        OnClick = ZoomClick
      end
      object pmiZoomWholePage: TMenuItem
        Tag = 2
        ShortCut = 16433
        ImageIndex = 7
        OnClick = ZoomClick
      end
      object pmiZoomTwoPages: TMenuItem
        Tag = 3
        ShortCut = 16434
        ImageIndex = 8
        OnClick = ZoomClick
      end
      object pmiZoomFourPages: TMenuItem
        Tag = 4
        ShortCut = 16436
        ImageIndex = 9
        OnClick = ZoomClick
      end
      object miLine16: TMenuItem
        Caption = '-'
      end
      object pmiZoomWidenToSourceWidth: TMenuItem
        Tag = 5
        ShortCut = 16471
        ImageIndex = 11
        OnClick = ZoomClick
      end
    end
    object miLine17: TMenuItem
      Caption = '-'
    end
    object pmiGoToFirstPage: TMenuItem
      ShortCut = 36
      ImageIndex = 13
      OnClick = GoToPageClick
    end
    object pmiGoToPrevPage: TMenuItem
      Tag = 1
      ShortCut = 33
      ImageIndex = 14
      OnClick = GoToPageClick
    end
    object pmiGoToNextPage: TMenuItem
      Tag = 2
      ShortCut = 34
      ImageIndex = 15
      OnClick = GoToPageClick
    end
    object pmiGoToLastPage: TMenuItem
      Tag = 3
      ShortCut = 35
      ImageIndex = 16
      OnClick = GoToPageClick
    end
  end
  object pmToolBar: TPopupMenu
    Images = ilToolBarSmall
    OwnerDraw = True
    OnPopup = pmToolBarPopup
    object pmiFlatBtns: TMenuItem
      OnClick = pmiFlatBtnsClick
    end
    object pmiLargeBtns: TMenuItem
      OnClick = pmiLargeBtnsClick
    end
  end
  object pmPrintStyles: TPopupMenu
    Images = ilToolBarSmall
    OwnerDraw = True
    OnPopup = pmPrintStylesPopup
  end
  object pmDesigners: TPopupMenu
    Images = ilToolBarSmall
    OwnerDraw = True
  end
  object ToolBar: TToolBar
    Align = alTop
    ButtonWidth = 28
    ButtonHeight = 24
    Flat = True
    Indent = 4
    ShowHint = True
    Wrapable = False
    PopupMenu = pmToolBar
    Images = ilToolBarSmall
    DisabledImages = ilToolBarSmallDisabled
    object tbReportDesigner: TToolButton
      ImageIndex = 0
      OnClick = DesignClick
      Left = 100
    end
    object tbSeparator1: TToolButton
      Style = tbsSeparator
      Left = 200
      Width = 8
    end
    object tbPrint: TToolButton
      ImageIndex = 1
      OnClick = PrintClick
      Left = 300
    end
    object tbPrintDialog: TToolButton
      Tag = 1
      ImageIndex = 2
      OnClick = PrintClick
      Left = 400
    end
    object tbPageSetup: TToolButton
      Style = tbsDropDown
      Tag = 2
      ImageIndex = 3
      OnClick = PageSetupClick
      Left = 500
      DropdownMenu = pmPrintStyles
    end
    object tbSeparator2: TToolButton
      Style = tbsSeparator
      Left = 600
      Width = 8
    end
    object tbPageBackground: TToolButton
      ImageIndex = 4
      OnClick = PageBackgroundClick
      Left = 700
    end
    object tbShrinkToPageWidth: TToolButton
      Style = tbsCheck
      ImageIndex = 12
      OnClick = ShrinkToPageWidthClick
      Left = 800
      Grouped = True
      AllowAllUp = True
    end
    object tbSeparator3: TToolButton
      Style = tbsSeparator
      Left = 900
      Width = 8
    end
    object tbPercent100: TToolButton
      ImageIndex = 5
      OnClick = ZoomClick
      Left = 1000
    end
    object tbPageWidth: TToolButton
      Tag = 1
      ImageIndex = 6
      OnClick = ZoomClick
      Left = 1100
    end
    object tbOnePage: TToolButton
      Tag = 2
      ImageIndex = 7
      OnClick = ZoomClick
      Left = 1200
    end
    object tbTwoPage: TToolButton
      Tag = 3
      ImageIndex = 8
      OnClick = ZoomClick
      Left = 1300
    end
    object tbFourPage: TToolButton
      Tag = 4
      ImageIndex = 9
      OnClick = ZoomClick
      Left = 1400
    end
    object tbMultiplePages: TToolButton
      ImageIndex = 10
      OnClick = tbMultiplePagesClick
      Left = 1500
    end
    object tbWidenToSourceWidth: TToolButton
      Tag = 5
      ImageIndex = 11
      OnClick = ShrinkToPageWidthClick
      Left = 1600
    end
    object tbSeparator4: TToolButton
      Style = tbsSeparator
      Left = 1700
      Width = 8
    end
    object pnlZoomCbx: TPanel
      BevelOuter = bvNone
      Caption = ''
      Width = 140
      Left = 1800
      OnResize = pnlZoomCbxResize
    end
    object tbSeparator5: TToolButton
      Style = tbsSeparator
      Left = 1900
      Width = 8
    end
    object tbGotoFirstPage: TToolButton
      ImageIndex = 13
      OnClick = GoToPageClick
      Left = 2000
    end
    object tbGotoPrevPage: TToolButton
      Tag = 1
      ImageIndex = 14
      OnClick = GoToPageClick
      Left = 2100
    end
    object tbSeparator6: TToolButton
      Style = tbsSeparator
      Left = 2200
      Width = 8
    end
    object pnlCurrentPage: TPanel
      BevelOuter = bvNone
      Caption = ''
      Width = 50
      Left = 2300
      OnResize = pnlCurrentPageResize
    end
    object tbSeparator7: TToolButton
      Style = tbsSeparator
      Left = 2400
      Width = 8
    end
    object tbGotoNextPage: TToolButton
      Tag = 2
      ImageIndex = 15
      OnClick = GoToPageClick
      Left = 2500
    end
    object tbGotoLastPage: TToolButton
      Tag = 3
      ImageIndex = 16
      OnClick = GoToPageClick
      Left = 2600
    end
    object tbSeparator8: TToolButton
      Style = tbsSeparator
      Left = 2700
      Width = 8
    end
    object tbHelp: TToolButton
      ImageIndex = 17
      OnClick = HelpClick
      Left = 2800
    end
    object tbClose: TToolButton
      ImageIndex = 18
      OnClick = CloseClick
      Left = 2900
    end
  end
end
